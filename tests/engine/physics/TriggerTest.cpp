// Trigger volumes: one enter per contact on both sides (and on the body's object), none while touching,
// another after leaving and coming back; exact contact rather than bounding boxes; the pairs that never
// report; destruction in the middle of a contact.
#include "PhysicsTestSupport.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {
namespace {

struct Enter {
    std::string receiver; // the object whose component heard it
    std::string other;    // the object of the other collider
    friend bool operator==(const Enter&, const Enter&) = default;
};

enum class Hull { Box, Ball, Capsule };

std::string HullName(const ::testing::TestParamInfo<Hull>& info) {
    switch (info.param) {
    case Hull::Box:
        return "Box";
    case Hull::Ball:
        return "Ball";
    case Hull::Capsule:
        return "Capsule";
    }
    return "?";
}

class TriggerRecorder final : public Component {
public:
    std::vector<Enter>* log = nullptr;
    // Optional reaction, run after recording.
    void (*react)(TriggerRecorder& self, Collider& other) = nullptr;
    void OnTriggerEnter(Collider& other) override {
        log->push_back({GetGameObject()->Name(), other.GetGameObject()->Name()});
        if (react != nullptr) {
            react(*this, other);
        }
    }
};

class TriggerTest : public PhysicsTest {
protected:
    TriggerRecorder* Record(GameObject* object) {
        auto* recorder = object->AddComponent<TriggerRecorder>();
        recorder->log = &log;
        return recorder;
    }

    // A static gate volume 1 unit thick at x = 10.
    GameObject* Gate() {
        GameObject* gate = Box("Gate", {10.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 2.0f}, BodyKind::None);
        gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
        Record(gate);
        return gate;
    }

    // A car: a body on the root, its hull collider on a child: a unit box, a ball as wide, or a capsule
    // as wide lying along z.
    GameObject* Car(Vector3 position, Hull shape = Hull::Box) {
        GameObject* car = GameObject::Create("Car");
        car->GetTransform()->SetPosition(position);
        car->AddComponent<Rigidbody>()->SetUseGravity(false);
        GameObject* hull = GameObject::Create("Hull", car->GetTransform());
        hull->GetTransform()->SetPosition(position);
        switch (shape) {
        case Hull::Box:
            hull->AddComponent<BoxCollider>();
            break;
        case Hull::Ball:
            hull->AddComponent<SphereCollider>();
            break;
        case Hull::Capsule: {
            auto* capsule = hull->AddComponent<CapsuleCollider>();
            capsule->SetDirection(2);
            capsule->SetHeight(1.8f);
            break;
        }
        }
        Record(car);
        Record(hull);
        return car;
    }

    std::vector<Enter> log;
};

class TriggerShapeTest : public TriggerTest, public ::testing::WithParamInterface<Hull> {};

TEST_P(TriggerShapeTest, EntersOnceOnBothSidesAndAgainAfterLeaving) {
    Gate();
    GameObject* car = Car({0.0f, 0.0f, 0.0f}, GetParam());
    const std::vector<Enter> oneEnter{{"Gate", "Hull"}, {"Hull", "Gate"}, {"Car", "Gate"}};

    struct Stop {
        float x;           // the car's centre; the gate spans 9.5 … 10.5, the hull is 1 wide
        std::size_t total; // enters heard so far
    };
    const Stop stops[] = {
        {0.0f, 0},   {8.99f, 0}, // 1 cm short: the bounding boxes overlap, the shapes do not
        {9.2f, 3},   {9.6f, 3},  {10.0f, 3}, {10.8f, 3}, // inside all along
        {11.03f, 3},                                     // just out, though the bounding boxes still overlap
        {10.3f, 6},                                      // and back in
        {12.0f, 6},  {10.0f, 9},
    };
    for (const Stop& stop : stops) {
        car->GetTransform()->SetPosition({stop.x, 0.0f, 0.0f});
        Steps(2);
        EXPECT_EQ(log.size(), stop.total) << "at x = " << stop.x;
    }
    ASSERT_EQ(log.size(), 9u);
    for (std::size_t i = 0; i < log.size(); i += 3) {
        EXPECT_EQ(std::vector<Enter>(log.begin() + static_cast<std::ptrdiff_t>(i),
                                     log.begin() + static_cast<std::ptrdiff_t>(i + 3)),
                  oneEnter);
    }
}

TEST_P(TriggerShapeTest, MovingBodyCrossesTheGateOnceAtItsSpeed) {
    Gate();
    GameObject* car = Car({0.0f, 0.0f, 0.0f}, GetParam());
    BodyOf(car)->SetVelocity({5.0f, 0.0f, 0.0f});
    int enteredAtStep = -1;
    int leftAtStep = -1;
    for (int i = 1; i <= 150; ++i) {
        Steps(1);
        if (enteredAtStep < 0 && !log.empty()) {
            enteredAtStep = i;
        }
        if (enteredAtStep > 0 && leftAtStep < 0 && PhysicsWorld::Of(host.Get()).TriggerContactCount() == 0) {
            leftAtStep = i;
        }
    }
    EXPECT_EQ(log.size(), 3u);
    // Contacts describe the pose before the step: the hull's front passes 9.5 in step 91 (x = 9.0 → 9.1),
    // its back leaves 10.5 in step 111 (x = 11.0 → 11.1).
    EXPECT_GE(enteredAtStep, 91);
    EXPECT_LE(enteredAtStep, 92);
    EXPECT_GE(leftAtStep, 111);
    EXPECT_LE(leftAtStep, 112) << "a contact point must not outlive the overlap";
    EXPECT_NEAR(BodyOf(car)->Velocity().x, 5.0f, 1e-4f) << "a trigger does not push";
}

INSTANTIATE_TEST_SUITE_P(Hulls, TriggerShapeTest, ::testing::Values(Hull::Box, Hull::Ball, Hull::Capsule),
                         HullName);

TEST_F(TriggerTest, KinematicVolumeSweepsOverARestingBody) {
    Ground();
    GameObject* crate = Box("Crate", {5.0f, 0.5f, 0.0f});
    Record(crate);
    GameObject* sweeper = Box("Sweeper", {0.0f, 0.5f, 0.0f}, {1.0f, 3.0f, 3.0f}, BodyKind::Kinematic);
    sweeper->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Record(sweeper);
    Steps(30); // the crate settles (and may fall asleep)

    for (int i = 0; i < 100; ++i) {
        Rigidbody* body = BodyOf(sweeper);
        body->MovePosition(body->Position() + Vector3(0.1f, 0.0f, 0.0f));
        Steps(1);
    }
    EXPECT_EQ(log, (std::vector<Enter>{{"Sweeper", "Crate"}, {"Crate", "Sweeper"}}));
    EXPECT_NEAR(PositionOf(crate).x, 5.0f, 1e-3f) << "not pushed";
}

TEST_F(TriggerTest, PairsThatNeverReport) {
    // A volume meets bodies only: not static geometry, not another volume, not its own body's colliders.
    Gate();
    GameObject* wall = Box("Wall", {10.0f, 0.0f, 0.0f}, {3.0f, 3.0f, 3.0f}, BodyKind::None);
    GameObject* other = Box("OtherVolume", {10.0f, 0.0f, 0.0f}, Vector3::One(), BodyKind::Kinematic);
    other->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Record(wall);
    Record(other);
    GameObject* platform = Box("Platform", {30.0f, 0.0f, 0.0f}, {3.0f, 3.0f, 3.0f}, BodyKind::Kinematic);
    Record(platform);
    GameObject* inner =
        Box("Inner", {30.0f, 0.0f, 0.0f}, Vector3::One(), BodyKind::None, platform->GetTransform());
    inner->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Record(inner);
    Steps(3);
    EXPECT_TRUE(log.empty()) << log.size() << " enters, the first heard by " << log.front().receiver;
    EXPECT_EQ(PhysicsWorld::Of(host.Get()).TriggerContactCount(), 0u);
}

TEST_F(TriggerTest, DisablingAndEnablingTheVolumeCountsAsANewContact) {
    GameObject* gate = Gate();
    Car({10.0f, 0.0f, 0.0f});
    Steps(2);
    EXPECT_EQ(log.size(), 3u);
    gate->GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(2);
    gate->GetComponent<BoxCollider>()->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(log.size(), 6u);
}

// Pooled objects are switched off and on rather than destroyed: a side that is off hears nothing and
// holds no contact, whatever moves meanwhile (and whichever collider comes in meanwhile), and once back
// on it reports as a new contact and goes on as before.
TEST_F(TriggerTest, ASideSwitchedOffHearsNothingUntilItIsBackOn) {
    struct Case {
        const char* name;
        void (*set)(GameObject& gate, GameObject& car, bool on);
    };
    const Case cases[] = {
        {"hull collider",
         [](GameObject&, GameObject& car, bool on) {
             car.GetTransform()->GetChild(0)->GetGameObject()->GetComponent<BoxCollider>()->SetEnabled(on);
         }},
        {"car object", [](GameObject&, GameObject& car, bool on) { car.SetActive(on); }},
        {"gate collider",
         [](GameObject& gate, GameObject&, bool on) { gate.GetComponent<BoxCollider>()->SetEnabled(on); }},
    };
    for (const Case& c : cases) {
        log.clear();
        GameObject* gate = Gate();
        GameObject* car = Car({0.0f, 0.0f, 0.0f});
        Steps(2);
        c.set(*gate, *car, false);
        car->GetTransform()->SetPosition({10.0f, 0.0f, 0.0f});
        Steps(2);
        // Another car far off, enabled while the first is off (it may take the first one's place).
        GameObject* other = Car({40.0f, 0.0f, 0.0f});
        Steps(2);
        EXPECT_TRUE(log.empty()) << c.name;
        EXPECT_EQ(PhysicsWorld::Of(host.Get()).TriggerContactCount(), 0u) << c.name;
        c.set(*gate, *car, true);
        Steps(2);
        EXPECT_EQ(log, (std::vector<Enter>{{"Gate", "Hull"}, {"Hull", "Gate"}, {"Car", "Gate"}})) << c.name;
        EXPECT_EQ(car->GetTransform()->Position().x, 10.0f) << c.name << ": the body starts where it is";
        car->GetTransform()->SetPosition({0.0f, 0.0f, 0.0f});
        Steps(2);
        car->GetTransform()->SetPosition({10.0f, 0.0f, 0.0f});
        Steps(2);
        EXPECT_EQ(log.size(), 6u) << c.name << ": contacts go on as before";
        for (GameObject* object : {gate, car, other}) {
            DestroyImmediate(object);
        }
        Steps(1);
    }
}

TEST_F(TriggerTest, DestroyingTheOtherInsideTheHookIsSafe) {
    GameObject* gate = Gate();
    gate->GetComponent<TriggerRecorder>()->react = [](TriggerRecorder&, Collider& other) {
        DestroyImmediate(other.GetTransform()->Root()->GetGameObject());
    };
    Car({10.0f, 0.0f, 0.0f});
    Steps(1);
    EXPECT_EQ(log, (std::vector<Enter>{{"Gate", "Hull"}})) << "the car is gone before its side runs";
    Steps(2);
    EXPECT_EQ(PhysicsWorld::Of(host.Get()).TriggerContactCount(), 0u);
    EXPECT_EQ(PhysicsWorld::Of(host.Get()).BodyCount(), 0u);
}

TEST_F(TriggerTest, DestroyingEitherSideMidContactIsSafe) {
    // Deferred destruction at the end of a frame, while the two overlap; then the world steps on.
    struct Case {
        const char* name;
        bool destroyGate;
    };
    for (const Case c : {Case{"gate", true}, Case{"car", false}}) {
        log.clear();
        GameObject* gate = Gate();
        GameObject* car = Car({10.0f, 0.0f, 0.0f});
        Steps(2);
        EXPECT_EQ(log.size(), 3u) << c.name;
        Destroy(c.destroyGate ? gate : car);
        Steps(3);
        EXPECT_EQ(log.size(), 3u) << c.name;
        EXPECT_EQ(PhysicsWorld::Of(host.Get()).TriggerContactCount(), 0u) << c.name;
        DestroyImmediate(c.destroyGate ? car : gate);
        Steps(1);
    }
}

} // namespace
} // namespace engine::test
