/*
 * Turns JSON text or a JSON file into StoreSettings. Parsing and field checks add to one error
 * list, and a list that isn't empty is thrown as a single DataLoadError, so settings are returned
 * only when no error was recorded.
 */
#include "screens/StoreSettings.h"

#include <vector>

#include "gamedata/config/DataError.h"
#include "gamedata/config/JsonDocument.h"
#include "gamedata/config/ObjectReader.h"

namespace kelvane::hypercasual::screens {

namespace {
StoreSettings Read(const JsonDocument& doc, std::vector<DataError>& errors) {
    StoreSettings out;
    ObjectReader in(doc, errors);
    if (!in.IsObject()) {
        in.Error("", "expected an object");
        return out;
    }
    if (in.Has("storeHost")) {
        in.Read("storeHost", out.storeHost);
        const auto& host = out.storeHost;
        if (host.rfind("http://", 0) != 0 && host.rfind("https://", 0) != 0)
            in.Error("storeHost", "expected an http or https address");
    }
    in.Finish();
    return out;
}
}  // namespace

StoreSettings ParseStoreSettings(std::string text, const std::string& file) {
    std::vector<DataError> errors;
    auto doc = JsonDocument::Parse(std::move(text), file, errors);
    StoreSettings out;
    if (doc) out = Read(*doc, errors);
    if (!errors.empty()) throw DataLoadError(std::move(errors));
    return out;
}

StoreSettings LoadStoreSettings(const std::filesystem::path& path) {
    std::vector<DataError> errors;
    // Errors name the file without its folders.
    auto doc = JsonDocument::Load(path, path.filename().string(), errors);
    StoreSettings out;
    if (doc) out = Read(*doc, errors);
    if (!errors.empty()) throw DataLoadError(std::move(errors));
    return out;
}

}  // namespace kelvane::hypercasual::screens
