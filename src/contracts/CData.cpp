#include "contracts/CData.h"

#include "platform/store/PrefsStore.h"

namespace kelvane::hypercasual {

void CData::ChangeTogether(const std::function<void()>& change) {
    platform::PrefsStore::Transaction together(platform::PlayerPrefs::Store());
    change();
    together.Commit();
}

}  // namespace kelvane::hypercasual
