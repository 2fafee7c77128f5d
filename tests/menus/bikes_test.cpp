// The store's bikes differ in what the store says about them (speed, handling, price) and in how
// they look, and keep the reference bike's wiring.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/scene/scene_builder.h"

namespace tbtest {
namespace {

const std::string kContent = TB_SOURCE_DIR "/content";
constexpr int kBikes = 4;

eng::Json bikeTemplate(int i) {
    return eng::SceneBuilder::parseFile(kContent + "/templates/bikes/Bike" + std::to_string(i) +
                                        ".json")
        .root()
        .toJson();
}

const eng::Json& componentOf(const eng::Json& o, const std::string& type) {
    for (auto& c : o["components"])
        if (c["type"] == type) return c;
    static const eng::Json none;
    ADD_FAILURE() << "no " << type;
    return none;
}

// The store's own record of the bikes, from its scene.
const eng::Json& storeRecord() {
    static const eng::Json store = [] {
        eng::Json scene = eng::SceneBuilder::parseFile(kContent + "/scenes/VehicleSelection.json")
                              .root()
                              .toJson();
        for (auto& o : scene["objects"])
            if (o.value("name", "") == "Canvas") return componentOf(o, "BikeSelection");
        return eng::Json();
    }();
    return store;
}

TEST(MenusBikes, EachBikeIsItsOwnRide) {
    const eng::Json& store = storeRecord();
    ASSERT_EQ(store["Bike"].size(), size_t(kBikes));
    ASSERT_EQ(store["specs"].size(), size_t(kBikes));
    ASSERT_EQ(store["Price"].size(), size_t(kBikes));
    std::set<std::string> looks;
    float lastTop = 0, lastPull = 0, lastSpeedBar = -1, lastHandlingBar = -1;
    int lastPrice = -1;
    for (int i = 0; i < kBikes; ++i) {
        eng::Json bike = bikeTemplate(i);
        EXPECT_EQ(bike["name"], "Bike" + std::to_string(i));
        const eng::Json& drive = componentOf(bike, "bikeController");
        float top = drive["MaxMoveVel"].get<float>(), pull = drive["ForwardSpeed"].get<float>();
        // Faster in both top speed and pull, and the store's bars and prices say so.
        EXPECT_GT(top, lastTop) << i;
        EXPECT_GT(pull, lastPull) << i;
        float speedBar = store["specs"][size_t(i)]["speed"],
              handlingBar = store["specs"][size_t(i)]["handling"];
        EXPECT_GT(speedBar, lastSpeedBar) << i;
        EXPECT_GT(handlingBar, lastHandlingBar) << i;
        EXPECT_LE(speedBar, 1.f);
        EXPECT_LE(handlingBar, 1.f);
        int price = store["Price"][size_t(i)];
        if (i > 0) {
            EXPECT_GT(price, lastPrice) << i;
        }
        lastTop = top, lastPull = pull, lastSpeedBar = speedBar, lastHandlingBar = handlingBar,
        lastPrice = price;
        // The paint of the tank sets the bike apart.
        const eng::Json* tank = nullptr;
        for (auto& c : bike["children"])
            if (c["name"] == "Body")
                for (auto& p : c["children"])
                    if (p["name"] == "Tank") tank = &p;
        ASSERT_NE(tank, nullptr) << i;
        looks.insert(componentOf(*tank, "MeshRenderer")["material"]["color"].dump());
        // Same wiring as the reference bike: every path points inside this bike.
        std::string text = bike.dump();
        if (i > 0) {
            EXPECT_EQ(text.find("Bike0"), std::string::npos) << i;
        }
    }
    EXPECT_EQ(looks.size(), size_t(kBikes));
}

}  // namespace
}  // namespace tbtest
