# The checks behind the fuzzers, shared with the build that replays their
# corpora as ordinary tests.
set(TAVIK_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(TAVIK_TOP_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(TAVIK_EXCHANGE_CHECK_SOURCES
  ${TAVIK_TOP_DIR}/library/memory_port.h ${TAVIK_TOP_DIR}/library/memory_port.cpp
  ${TAVIK_FUZZ_DIR}/export_calls.h ${TAVIK_FUZZ_DIR}/export_calls.cpp
  ${TAVIK_FUZZ_DIR}/reference_exchange.h ${TAVIK_FUZZ_DIR}/reference_exchange.cpp
  ${TAVIK_FUZZ_DIR}/exchange_check.h ${TAVIK_FUZZ_DIR}/exchange_check.cpp)
set(TAVIK_TEXT_CHECK_SOURCES
  ${TAVIK_TOP_DIR}/program/text_conversions.h ${TAVIK_TOP_DIR}/program/text_conversions.cpp
  ${TAVIK_TOP_DIR}/program/gbk_length.h ${TAVIK_TOP_DIR}/program/gbk_length.cpp
  ${TAVIK_FUZZ_DIR}/text_check.h ${TAVIK_FUZZ_DIR}/text_check.cpp)
