/*
 * Keeps one process-wide set of store links, replaced whole by Set, and opens addresses through
 * the bound engine's intents service.
 */
#include "settings/store_links.h"

#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "platform/platform_services.h"
#include "settings/engine_binding.h"

namespace lumora {
namespace {

StoreLinks& Links() {
    static StoreLinks links;
    return links;
}

}  // namespace

const StoreLinks& StoreLinks::Current() {
    return Links();
}

void StoreLinks::Set(StoreLinks links) {
    // Assigns in place, so a reference obtained earlier from Current shows the new addresses.
    Links() = std::move(links);
}

void OpenStoreAddress(const std::string& address) {
    engine::Engine* e = EngineBinding::Bound();
    // FindServices takes a reference, so the null check on the engine must come first.
    platform::PlatformServices* services = e != nullptr ? platform::FindServices(*e) : nullptr;
    if (services == nullptr || !services->intents) {
        engine::Log::Warning("Nothing opens addresses here: " + address + " not opened");
        return;
    }
    engine::Log::Info("Open address: " + address);
    services->intents->OpenAddress(address);
}

}  // namespace lumora
