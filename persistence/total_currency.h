#pragma once
// The template's coin balance, under the store key "TotalCurrency" (default 0), apart from the
// bike game's "coins": adding, subtracting, the display, and two developer keys (P adds
// 100000, Q deletes every stored key). Other behaviours reach the balance through Static, the
// display that started last.
//
// Additions and subtractions are held at the ends of the integer range instead of wrapping
// round: a full balance stays full rather than turning negative.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"

namespace game {

class TotalCurrency : public eng::Behaviour {
    TB_COMPONENT(TotalCurrency, eng::Behaviour)
  public:
    // The instance that started last; empty once its scene has gone.
    static inline eng::Ref<TotalCurrency> Static;
    // The P and Q keys. On in builds with assertions (the debug build), off in release builds,
    // where a stray Q would wipe a player's progress.
#ifdef NDEBUG
    static inline bool DeveloperKeys = false;
#else
    static inline bool DeveloperKeys = true;
#endif

    eng::Ref<eng::Text> TotalCurrencytext;
    int totalCurrency = 0;  // copy of the stored balance, as of the last display update

    void AddCurrency(int AddingCurrency);
    // Does not check the balance; callers check first.
    void SubtractCurrency(int SubtractingCurrency);
    // The stored balance (0 when absent).
    static int getCurrencyCount();
    // Adds to the stored balance without any display (for payers when no display has
    // started); held within the integer range.
    static void AddToStoredBalance(int amount);
    // Refreshes totalCurrency and the text from the store.
    void UpdateCurrency();
    // Deletes every key in the settings store (every setting and both balances); the display
    // is not refreshed.
    void ClearCurrency();

    static void reflect(eng::Reflector<TotalCurrency>& r);

  protected:
    void start() override;
    void update() override;
};

}  // namespace game
