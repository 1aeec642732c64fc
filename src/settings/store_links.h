// Where the store pages are: this app's own page (the share message and the rate button) and
// the developer's list of apps (more games). The addresses belong to the operator's store
// account; a build that is given none uses placeholders that open nowhere real (see
// docs/store-links.md). Opening goes through the device's intents.
#pragma once

#include <string>

namespace lumora {

struct StoreLinks {
    // The store's app-details address up to and including its query key `id` and "=".
    std::string AppDetails = "https://store.example.invalid/app-details?id=";
    // The store's page that lists the developer's apps.
    std::string Developer = "https://store.example.invalid/developer?id=lumora-placeholder";
    // This app's package identifier, appended to AppDetails.
    std::string PackageName = "com.example.lumora";

    // AppDetails followed by PackageName, with nothing before or after.
    [[nodiscard]] std::string AppPage() const { return AppDetails + PackageName; }

    // The addresses in force for this process (the placeholders until Set is called).
    static const StoreLinks& Current();
    static void Set(StoreLinks links);
};

// Hands `address` to the device (a store app or a browser opens it). With no engine bound or
// no intents service it only logs.
void OpenStoreAddress(const std::string& address);

}  // namespace lumora
