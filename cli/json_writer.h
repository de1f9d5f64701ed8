// A small JSON writer for the --json output: objects, arrays, strings,
// integers and booleans, written as they come, commas placed for the caller.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace tavik::cli {

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The name of the next member of the current object.
  JsonWriter& Key(std::string_view name);
  JsonWriter& String(std::string_view text);
  JsonWriter& Number(std::int64_t value);
  JsonWriter& Bool(bool value);
  // Ends the document with a newline.
  void Finish();

 private:
  void BeforeValue();
  JsonWriter& Open(char bracket);   // an object or an array
  JsonWriter& Close(char bracket);
  void Escaped(std::string_view text);

  std::ostream& out_;
  std::vector<bool> first_;  // per open container: nothing written in it yet
  bool after_key_ = false;
};

}  // namespace tavik::cli
