#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace zorva {

// One member to add to a document's root object.
struct JsonParam {
  enum Type { STRING = 0, INT = 1, STRING_ARRAY = 2, DOCUMENT_ARRAY = 3, DOCUMENT = 4 };

  rapidjson::Document* document = nullptr;
  std::string key;
  std::string stringValue;
  int intValue = 0;
  std::vector<std::string> stringArray;
  std::vector<rapidjson::Document*> documentArray;
  int type = STRING;
  rapidjson::Document* documentValue = nullptr;
};

class JsonHelper {
 public:
  static JsonHelper* getInstance();
  // Documents given by pointer (types 3 and 4) are moved in and left null.
  // A document whose root is not yet an object is made one first.
  void addParamToJson(JsonParam param);
  std::string getJsonString(const rapidjson::Document& document);

 private:
  JsonHelper() = default;
};

}  // namespace zorva
