#include "Json.h"

#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <set>
#include <vector>

namespace grserver {

namespace {
constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

// A first pass that builds nothing: it stops at the first container nested
// too deeply and at the first member name an object repeats, so that the
// document is only built for text that passes both.
class ShapeCheck : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ShapeCheck> {
 public:
  explicit ShapeCheck(int maxDepth) : _maxDepth(maxDepth) {}
  bool Default() { return true; }
  bool StartObject() {
    _names.emplace_back();
    _isObject.push_back(true);
    return static_cast<int>(_isObject.size()) <= _maxDepth;
  }
  bool Key(const char* str, rapidjson::SizeType length, bool) { return _names.back().emplace(str, length).second; }
  bool EndObject(rapidjson::SizeType) {
    _names.pop_back();
    _isObject.pop_back();
    return true;
  }
  bool StartArray() {
    _isObject.push_back(false);
    return static_cast<int>(_isObject.size()) <= _maxDepth;
  }
  bool EndArray(rapidjson::SizeType) {
    _isObject.pop_back();
    return true;
  }

 private:
  int _maxDepth;
  std::vector<bool> _isObject;
  std::vector<std::set<std::string>> _names;
};
}  // namespace

bool parseJson(const std::string& text, rapidjson::Document& doc, int maxDepth) {
  // The reader takes a zero byte for the end of the text; JSON has no place
  // for one outside an escape, so a text holding one is refused whole.
  if (text.find('\0') != std::string::npos) return false;
  {
    ShapeCheck check(maxDepth);
    rapidjson::Reader reader;
    rapidjson::MemoryStream ms(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(ms);
    if (reader.Parse<kFlags>(in, check).IsError()) return false;
  }
  doc.Parse<kFlags>(text.data(), text.size());
  return !doc.HasParseError();
}

std::string writeJson(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace grserver
