#pragma once
// The web addresses the game's buttons open (store page, maker's page, privacy policy, social
// page, promoted game). They are settings of the application, read with its product name from
// content/app.json ("links"); an address that was never set reads as empty.
#include <string>
#include <string_view>

namespace eng {

struct AppLinks {
    // The names used in content/app.json.
    static constexpr const char* kStoreAppDetails = "storeAppDetails";  // the store's app page
    static constexpr const char* kDeveloperPage = "developerPage";      // the maker's store page
    static constexpr const char* kPrivacyPolicy = "privacyPolicy";
    static constexpr const char* kSocialPage = "socialPage";
    static constexpr const char* kPromotedGame = "promotedGame";

    static void set(std::string_view name, std::string url);
    static const std::string& get(std::string_view name);
    static void clear();

    // The store's page of this application: the app-details address with the query key "id="
    // followed by the application identifier. Empty when no app-details address is set.
    static std::string storePageFor(const std::string& identifier);
};

}  // namespace eng
