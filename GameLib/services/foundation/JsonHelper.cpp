/*
 * Adds typed members to a RapidJSON document and turns documents into text. addParamToJson builds
 * key and value in the target document's own allocator, so the finished member does not depend on
 * the strings or documents in the parameter; getJsonString writes compact JSON without added
 * whitespace.
 */
#include "GameLib/services/foundation/JsonHelper.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace zorva {

JsonHelper* JsonHelper::getInstance() {
  static JsonHelper instance;
  return &instance;
}

void JsonHelper::addParamToJson(JsonParam param) {
  rapidjson::Document* doc = param.document;
  // Checked before the root is touched: type is a plain int, so a value such as 7 can arrive, and
  // the document then stays as it was.
  if (!doc || param.type < JsonParam::STRING || param.type > JsonParam::DOCUMENT) return;
  auto& alloc = doc->GetAllocator();
  if (!doc->IsObject()) doc->SetObject();
  rapidjson::Value key(param.key.c_str(), static_cast<rapidjson::SizeType>(param.key.size()), alloc);
  rapidjson::Value value;
  switch (param.type) {
    case JsonParam::STRING:
      value.SetString(param.stringValue.c_str(),
                      static_cast<rapidjson::SizeType>(param.stringValue.size()), alloc);
      break;
    case JsonParam::INT:
      value.SetInt(param.intValue);
      break;
    case JsonParam::STRING_ARRAY:
      value.SetArray();
      for (const auto& s : param.stringArray)
        value.PushBack(rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), alloc),
                       alloc);
      break;
    case JsonParam::DOCUMENT_ARRAY:
      value.SetArray();
      for (rapidjson::Document* d : param.documentArray) {
        if (!d) continue;
        // Copy into this document's allocator: the source may die first.
        rapidjson::Value copy(*d, alloc);
        d->SetNull();
        value.PushBack(copy, alloc);
      }
      break;
    case JsonParam::DOCUMENT:
      // With no document given the value stays null, and the key is still added with a JSON null.
      if (param.documentValue) {
        value.CopyFrom(*param.documentValue, alloc);
        param.documentValue->SetNull();
      }
      break;
  }
  // Appends without looking for an existing member, so adding the same key twice leaves both in
  // the object.
  doc->AddMember(key, value, alloc);
}

std::string JsonHelper::getJsonString(const rapidjson::Document& document) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace zorva
