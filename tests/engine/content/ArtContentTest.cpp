// The game's generated art and sounds as checked in under content/: every picture and every sound has an
// asset file that loads through the asset database, picture pairs that replace each other on one image
// share a size, pictures fit the 1080 x 1920 reference canvas, and sounds are short, mono, 44.1 kHz,
// normalised and free of clicks at their ends.
#include "engine/assets/AssetDatabase.h"
#include "engine/fx/AudioClip.h"
#include "engine/ui/Sprite.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Content paths ("art/ui/Coin.png") of the files with this extension under a content folder.
std::set<std::string> FilesUnder(const fs::path& root, const std::string& folder, const std::string& ext) {
    std::set<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ext) {
            out.insert(fs::relative(entry.path(), root).generic_string());
        }
    }
    return out;
}

std::string Stem(const std::string& contentPath) {
    return fs::path(contentPath).stem().string();
}

class ArtContentTest : public test::EngineTest {
protected:
    void SetUp() override { Assets().SetRoot(root); }

    const fs::path root = fs::path(QV_SOURCE_DIR) / "content";
};

TEST_F(ArtContentTest, EveryPictureLoadsAsASpriteOfItsOwnTexture) {
    const std::set<std::string> pngs = FilesUnder(root, "art", ".png");
    ASSERT_FALSE(pngs.empty());
    std::map<std::string, const Sprite*> byName;
    std::set<std::string> textures;
    for (const Sprite* sprite : Assets().LoadAll<Sprite>("art")) {
        byName[sprite->Name()] = sprite;
        textures.insert(sprite->Texture());
        EXPECT_EQ(Stem(sprite->Texture()), sprite->Name()) << "a sprite shows the picture it is named after";
        const Vector2 size = sprite->Size();
        EXPECT_GT(size.x, 0.0f) << sprite->Name();
        EXPECT_LE(size.x, 1080.0f) << sprite->Name() << " is wider than the reference canvas";
        EXPECT_LE(size.y, 1920.0f) << sprite->Name() << " is taller than the reference canvas";
        EXPECT_GE(sprite->Pivot().x, 0.0f) << sprite->Name();
        EXPECT_LE(sprite->Pivot().x, 1.0f) << sprite->Name();
        EXPECT_GE(sprite->Pivot().y, 0.0f) << sprite->Name();
        EXPECT_LE(sprite->Pivot().y, 1.0f) << sprite->Name();
    }
    EXPECT_EQ(textures, pngs) << "each PNG under art/ has exactly one sprite asset";
    EXPECT_EQ(byName.size(), pngs.size());

    // Pictures that take turns on one image (enabled/disabled, on/off, animation frames) must match in
    // size, or the image would jump when they swap; a few sizes the screen layout is built around.
    struct Pair {
        const char* a;
        const char* b;
    };
    const std::vector<Pair> pairs = {
        {"ButtonAddEnabled", "ButtonAddDisabled"},
        {"ButtonMergeEnabled", "ButtonMergeDisabled"},
        {"ButtonSpeedEnabled", "ButtonSpeedDisabled"},
        {"ButtonIncomeEnabled", "ButtonIncomeDisabled"},
        {"ButtonAddEnabled", "ButtonIncomeEnabled"},
        {"SoundOn", "SoundOff"},
        {"VibrationOn", "VibrationOff"},
        {"SoundOn", "SettingsButton"},
        {"TutorialHandOpen", "TutorialHandPressed"},
        {"ProgressTrack", "ProgressFill"},
        {"ButtonNext", "ButtonRetry"},
        {"WinRating", "LoseRating"},
        {"WinBackground", "LoseBackground"},
    };
    for (const Pair& pair : pairs) {
        ASSERT_TRUE(byName.count(pair.a) && byName.count(pair.b)) << pair.a << " / " << pair.b;
        EXPECT_EQ(byName[pair.a]->Size(), byName[pair.b]->Size()) << pair.a << " / " << pair.b;
        EXPECT_EQ(byName[pair.a]->Pivot(), byName[pair.b]->Pivot()) << pair.a << " / " << pair.b;
    }
    struct Expected {
        const char* name;
        Vector2 size;
    };
    const std::vector<Expected> sizes = {
        {"ButtonAddEnabled", {240, 270}}, {"ProgressTrack", {760, 64}}, {"SpeedometerDial", {420, 300}},
        {"SpeedometerNeedle", {56, 190}}, {"SoundOn", {140, 140}},      {"WinBackground", {540, 960}},
        {"WheelLevel10", {128, 128}},     {"EmojiHappy", {128, 128}},
    };
    for (const Expected& e : sizes) {
        ASSERT_TRUE(byName.count(e.name)) << e.name;
        EXPECT_EQ(byName[e.name]->Size(), e.size) << e.name;
    }
    for (int level = 1; level <= 10; ++level) {
        const std::string name = std::string("WheelLevel") + (level < 10 ? "0" : "") + std::to_string(level);
        EXPECT_TRUE(byName.count(name)) << "a wheel picture for every level: " << name;
    }
}

TEST_F(ArtContentTest, SoundsAreShortNormalisedMonoClips) {
    const std::set<std::string> wavs = FilesUnder(root, "audio", ".wav");
    ASSERT_FALSE(wavs.empty());
    // Longest allowed, in seconds: jingles may run to 2 s, every other effect stays under one.
    const std::map<std::string, float> longClips = {{"WinFanfare", 2.0f}, {"Lose", 2.0f}};
    std::set<std::string> files;
    for (const AudioClip* clip : Assets().LoadAll<AudioClip>("audio")) {
        const std::string& name = clip->Name();
        files.insert(clip->File());
        EXPECT_EQ(Stem(clip->File()), name);
        EXPECT_EQ(clip->Channels(), 1) << name;
        EXPECT_EQ(clip->Frequency(), 44100) << name;
        const auto limit = longClips.find(name);
        EXPECT_GT(clip->Length(), 0.03f) << name;
        EXPECT_LE(clip->Length(), limit != longClips.end() ? limit->second : 1.0f) << name;

        float peak = 0.0f;
        for (const float v : clip->Data()) {
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.5f) << name << " is not normalised";
        EXPECT_LT(peak, 0.999f) << name << " clips";
        EXPECT_LT(std::abs(clip->Data().front()), 0.01f) << name << " starts with a click";
        EXPECT_LT(std::abs(clip->Data().back()), 0.01f) << name << " ends with a click";
    }
    EXPECT_EQ(files, wavs) << "each WAV under audio/ has exactly one clip asset";
}

} // namespace
} // namespace engine
