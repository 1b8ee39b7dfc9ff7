/*
 * Parses text into a rapidjson document under a nesting limit. The document pulls from Generator,
 * whose reader sends each event through DepthLimit, which counts open objects and arrays and
 * passes the event on. On failure the document is left null and the result tells why.
 */
#include "core/Json.h"

namespace Json {
namespace {
// Hands the reader's events to the document, counting the nesting on the way.
struct DepthLimit {
  using Ch = char;
  rapidjson::Document& doc;
  int maxDepth;
  int depth = 0;
  bool tooDeep = false;

  bool Null() { return doc.Null(); }
  bool Bool(bool b) { return doc.Bool(b); }
  bool Int(int i) { return doc.Int(i); }
  bool Uint(unsigned i) { return doc.Uint(i); }
  bool Int64(int64_t i) { return doc.Int64(i); }
  bool Uint64(uint64_t i) { return doc.Uint64(i); }
  bool Double(double d) { return doc.Double(d); }
  bool RawNumber(const Ch* s, rapidjson::SizeType n, bool copy) { return doc.RawNumber(s, n, copy); }
  bool String(const Ch* s, rapidjson::SizeType n, bool copy) { return doc.String(s, n, copy); }
  bool Key(const Ch* s, rapidjson::SizeType n, bool copy) { return doc.Key(s, n, copy); }
  bool StartObject() { return enter() && doc.StartObject(); }
  bool EndObject(rapidjson::SizeType n) {
    --depth;
    return doc.EndObject(n);
  }
  bool StartArray() { return enter() && doc.StartArray(); }
  bool EndArray(rapidjson::SizeType n) {
    --depth;
    return doc.EndArray(n);
  }
  // With maxDepth 2, "[[],[]]" passes, since each closing bracket lowers the depth again, while
  // "[[[]]]" stops at the third. Returning false makes the reader end with a termination error,
  // which tooDeep explains.
  bool enter() {
    if (++depth <= maxDepth) return true;
    tooDeep = true;
    return false;
  }
};

struct Generator {
  const char* text;
  size_t length;
  int maxDepth;
  ParseResult result;

  bool operator()(rapidjson::Document& doc) {
    DepthLimit handler{doc, maxDepth};
    rapidjson::MemoryStream ms(text, length);
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(ms);
    rapidjson::Reader reader;
    // The iterative parser keeps its state on a heap stack, so deep nesting does not use up the
    // call stack.
    rapidjson::ParseResult r = reader.Parse<rapidjson::kParseIterativeFlag>(in, handler);
    result.tooDeep = handler.tooDeep;
    result.code = r.Code();
    result.offset = r.Offset();
    if (!r) return false;
    result.ok = true;
    return true;
  }
};
}  // namespace

ParseResult parse(rapidjson::Document& doc, const char* text, size_t length, int maxDepth) {
  doc.SetNull();
  // Null text is read as empty, which is a parse error.
  Generator g{text ? text : "", text ? length : 0, maxDepth, {}};
  doc.Populate(g);
  if (!g.result.ok) doc.SetNull();
  return g.result;
}

bool isObject(const std::string& text) {
  rapidjson::Document doc;
  return parse(doc, text) && doc.IsObject();
}
}  // namespace Json
