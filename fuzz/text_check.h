// Every check and conversion of the window's texts applied to one text,
// with the promises that tie them together checked. Shared by the text
// fuzzer and the tests that replay its corpus and the hostile texts.
#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <string>

namespace tavik::fuzz {

// Empty when every promise held, else what broke. Exceptions other than
// ConversionError are not caught: they are findings.
std::string CheckText(const QString& text);

// The input read three ways (UTF-8, GBK bytes, raw UTF-16), each checked.
std::string CheckTextInput(std::span<const std::uint8_t> input);

}  // namespace tavik::fuzz
