#pragma once
// Reads a remote-config document into key -> text.
//
// Two forms are accepted, both a JSON object at the top:
//  - flat:     {"key": "value", "count": 12, "on": true}
//  - template: the console's exported template,
//              {"parameters": {"key": {"defaultValue": {"value": "..."}}}, ...}, plus the same
//              shape under "parameterGroups": {"<group>": {"parameters": {...}}}.
//              A parameter whose default is {"useInAppDefault": true}, or that has no
//              defaultValue, gets no remote value. Other members ("conditions", "version",
//              "conditionalValues", ...) are ignored.
// A document is the template form exactly when its "parameters" or "parameterGroups" member is
// an object. Numbers and booleans read as their text in the document (12 -> "12", 1.50 -> "1.50",
// true -> "true"). Anything else (not JSON, not an object, null/object/array values in the flat
// form, a malformed parameter, a key given twice) is rejected with a message naming the fault.
#include <map>
#include <string>
#include <string_view>

namespace services {

struct RemoteConfigDocument {
  bool ok = false;
  std::map<std::string, std::string> values;
  std::string error;  // set when !ok
};

RemoteConfigDocument ParseRemoteConfigDocument(std::string_view text);

}  // namespace services
