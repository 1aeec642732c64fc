// One promoted app of the catalogue: what the promotion button and popup show and open. A plain
// value; the catalogue (get_app_promotion.h) owns the list of them.
#pragma once

#include <string>
#include <utility>

namespace lumora {

struct AppPromotionData {
    std::string name;       // display name; also part of the views' analytics event names
    std::string link;       // address opened when the player taps the promotion
    std::string image;      // address of the icon
    std::string fullImage;  // address of the popup's large picture; may be empty
    std::string id;         // the app's key; names its cache files
    std::string package;    // package name, for the installed check
    int score = 0;          // weight of the views' first pick

    AppPromotionData() = default;
    // `active` comes with every record of the remote text and means nothing to the game.
    AppPromotionData(std::string id, std::string name, std::string package, std::string image,
                     std::string fullImage, std::string link, int score, bool /*active*/ = true)
        : name(std::move(name)),
          link(std::move(link)),
          image(std::move(image)),
          fullImage(std::move(fullImage)),
          id(std::move(id)),
          package(std::move(package)),
          score(score) {}

    bool operator==(const AppPromotionData&) const = default;
};

}  // namespace lumora
