/*
 * Converts between Qt text and GBK bytes with iconv, turning each input sequence the converter
 * refuses into one '?' and resuming after it. TextToGbk goes through UTF-8 and skips a whole UTF-8
 * character per refusal, while GbkToText skips one byte. GbkLength is the byte count of TextToGbk.
 * Each call opens and closes its own converter.
 */
#include "gbk_length.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <string>

namespace {

// How many bytes to skip past an input sequence the converter refused.
using SkipRule = std::size_t (*)(const unsigned char* at, std::size_t left);

// The length comes from the lead byte (for example, 0xE4 starts a 3-byte character) and is clamped
// to what is left, so a truncated tail is skipped whole.
std::size_t SkipUtf8Character(const unsigned char* at, std::size_t left) {
  std::size_t length = 1;
  if (*at >= 0xF0) {
    length = 4;
  } else if (*at >= 0xE0) {
    length = 3;
  } else if (*at >= 0xC0) {
    length = 2;
  }
  return length < left ? length : left;
}

std::size_t SkipOneByte(const unsigned char*, std::size_t) { return 1; }

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of in; refused sequences become '?'.
  std::string Run(const std::string& in, SkipRule skip) {
    std::string out;
    // When a chunk fills up, iconv reports E2BIG; the chunk is appended and the loop converts the
    // rest into the emptied buffer.
    std::string buffer(in.size() * 2 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    while (inLeft > 0) {
      char* outPtr = buffer.data();
      std::size_t outLeft = buffer.size();
      const std::size_t result = iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft);
      // errno is saved at once, before the append can change it.
      const int error = errno;
      out.append(buffer.data(), buffer.size() - outLeft);
      if (result != static_cast<std::size_t>(-1)) {
        break;
      }
      if (error == EILSEQ || error == EINVAL) {
        out.push_back('?');
        const std::size_t skipped = skip(reinterpret_cast<const unsigned char*>(inPtr), inLeft);
        inPtr += skipped;
        inLeft -= skipped;
        // This resets the converter's shift state before it resumes after the skipped bytes.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
      } else if (error != E2BIG) {
        throw std::runtime_error("iconv failed");
      }
    }
    return out;
  }

 private:
  iconv_t handle_;
};

}  // namespace

QByteArray TextToGbk(const QString& text) {
  Converter converter("GBK", "UTF-8");
  const std::string gbk = converter.Run(text.toStdString(), SkipUtf8Character);
  return QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size()));
}

QString GbkToText(const QByteArray& bytes) {
  Converter converter("UTF-8", "GBK");
  return QString::fromStdString(converter.Run(bytes.toStdString(), SkipOneByte));
}

int GbkLength(const QString& text) { return static_cast<int>(TextToGbk(text).size()); }
