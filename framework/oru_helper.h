#pragma once
// Class-wide utilities: shuffling, random picks, random points in a box and the wait-then-call
// routine. Random numbers come from the running engine's seeded generator, so a run is
// repeatable.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"

namespace eng {
class BoxCollider;
}

namespace game {

class OruHelper {
  public:
    OruHelper() = delete;

    // Shuffles in place: for each i, swaps item i with one drawn uniformly from i..n-1.
    template <class T>
    static void randomizeList(std::vector<T>& list) {
        int n = int(list.size());
        for (int i = 0; i < n; ++i) {
            int j = eng::Random::Range(i, n);
            std::swap(list[i], list[j]);
        }
    }

    // A random element. The index is drawn from 0..n-2, so the last element of a list of two
    // or more is never returned; a list of one returns its element. An empty list is a
    // programming fault: it is logged and gives an empty value.
    template <class T>
    static T GetOneFromArray(const std::vector<T>& array) {
        return pick(array, "GetOneFromArray");
    }
    template <class T>
    static T GetOneFromList(const std::vector<T>& list) {
        return pick(list, "GetOneFromList");
    }

    // A random point in a box: position p and local scale s of the box's object, box centre c
    // and size z in the object's local units. Centre p + s*c, extent s*z, each coordinate
    // drawn from centre - extent/2 to centre + extent/2, both included. Rotation and the
    // parents' scale are not taken into account.
    static eng::Vec3 GetRandomPointInBox(eng::Vec3 position, eng::Vec3 scale, eng::Vec3 center,
                                         eng::Vec3 size);
    // The same for a box collider: its object's world position and local scale, its centre
    // and size.
    static eng::Vec3 GetRandomPointInBoxCollider(const eng::BoxCollider& box);

    // Waits seconds of game time (frozen while the time scale is 0), then calls callback
    // once. Start it on the caller's behaviour: startRoutine(OruHelper::waitThenCallback(...));
    // it stops with that behaviour's object.
    static eng::Routine waitThenCallback(float time, std::function<void()> callback);

  private:
    template <class T>
    static T pick(const std::vector<T>& v, const char* what) {
        if (v.empty()) {
            eng::Log::error(std::string(what) + " called with an empty list.");
            return T{};
        }
        return v[size_t(eng::Random::Range(0, int(v.size()) - 1))];
    }
};

}  // namespace game
