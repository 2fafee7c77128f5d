#pragma once
// Small pieces the menu screens share.
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace game {

// Shows or hides an object the scene may have left unset.
inline void setActive(const eng::Ref<eng::Object>& o, bool active) {
    if (eng::Object* p = o.get()) p->setActive(active);
}

// A coin balance or price as the menus show it: the decimal value, a space and "$".
std::string coinsLabel(int coins);

// Takes `price` from the challenge currency ("TotalCurrency"), through the balance display when
// one has started (so it shows the new balance) and straight from the store otherwise.
void spendTemplateCurrency(int price);

// Opens a web address from the application's settings; an unset one is logged, not opened.
void openLink(const std::string& url);

}  // namespace game
