// Sprites loaded from content: the texture's size read from its PNG header, the shown rect, and the
// errors for a missing, unreadable or too small texture, each naming the file and the field.
#include "engine/ui/Sprite.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/ContentError.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Writes small content folders to disk and loads sprites from them through the asset database.
// SetUp makes a fresh folder with one picture of 64 x 32 and one text file posing as a picture,
// then makes it the database's root, so asset and texture paths are relative to it. The tests add
// sprite files with WriteSprite, load them and check either the sprite's numbers or the text of
// the ContentError.
class SpriteTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = fs::path(::testing::TempDir()) / ("ui-sprites-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "ui");
        WritePng("ui/atlas.png", 64, 32);
        Write("ui/notes.png", "not a picture");
        AssetDatabase::Current().SetRoot(root);
    }
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(root);
    }

    void Write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(root / path, std::ios::binary) << text;
    }
    // The signature and the header chunk: all a size check reads.
    void WritePng(const std::string& path, std::uint32_t width, std::uint32_t height) {
        std::array<unsigned char, 33> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        for (int i = 0; i < 4; ++i) {
            // Highest byte first: the shifts are 24, 16, 8 and 0, and the cast keeps the low eight
            // bits, so a width of 64 becomes 0, 0, 0, 64.
            bytes[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
            bytes[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
        }
        std::ofstream(root / path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // The fields go into the JSON object as they stand, so they bring their own quotes and commas
    // and must not be empty, or a comma would be left before the brace.
    void WriteSprite(const std::string& name, const std::string& fields) {
        const std::string number = std::to_string(++guid);
        // Pads the counter to twelve digits, 1 becoming 000000000001, so each sprite of a test
        // gets its own id.
        const std::string id = "0b7c1f3e-5d2a-4c6b-9e8f-" + std::string(12 - number.size(), '0') + number;
        Write(name + ".asset.json",
              "{\"$type\": \"engine.Sprite\", \"$guid\": \"" + id + "\", " + fields + "}");
    }

    fs::path root;
    int guid = 0;
};

TEST_F(SpriteTest, ReadsTheTextureSizeAndTheShownRect) {
    WriteSprite("Whole", "\"texture\": \"ui/atlas.png\"");
    WriteSprite("Part", "\"texture\": \"ui/atlas.png\", \"rect\": [32, 0, 32, 16], \"pivot\": [0, 1]");
    const Sprite& whole = AssetDatabase::Current().Load<Sprite>("Whole.asset.json");
    EXPECT_EQ(whole.TextureSize(), Vector2Int(64, 32));
    EXPECT_EQ(whole.TextureRect(), Rect(0, 0, 64, 32));
    const Sprite& part = AssetDatabase::Current().Load<Sprite>("Part.asset.json");
    EXPECT_EQ(part.Size(), Vector2(32, 16));
    // 32 / 64 for x and width, 16 / 32 for the height.
    EXPECT_EQ(part.UvRect(), Rect(0.5f, 0, 0.5f, 0.5f));
    EXPECT_EQ(part.Pivot(), Vector2(0, 1));
}

TEST_F(SpriteTest, NamesWhatIsWrongWithATexture) {
    struct Case {
        const char* name;
        const char* fields;
        // A part of the expected text. In the last case 48 + 32 = 80 passes the width of 64, while
        // the height of 32 just fits.
        const char* message;
    } cases[] = {
        {"NoTexture", "\"rect\": [0, 0, 1, 1]", "field 'texture': a sprite needs a texture"},
        {"Missing", "\"texture\": \"ui/gone.png\"", "field 'texture': cannot open the texture"},
        {"NotPng", "\"texture\": \"ui/notes.png\"", "ui/notes.png' is not a PNG file"},
        {"TooBig", "\"texture\": \"ui/atlas.png\", \"rect\": [48, 0, 32, 32]",
         "field 'rect': (x:48.00, y:0.00, width:32.00, height:32.00) does not fit the texture of 64 x 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSprite(c.name, c.fields);
        try {
            AssetDatabase::Current().Load(std::string(c.name) + ".asset.json");
            // Without this, a load that throws nothing would let the case pass unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(std::string(c.name) + ".asset.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace engine
