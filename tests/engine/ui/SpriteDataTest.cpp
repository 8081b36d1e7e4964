/*
 * Loads a prefab whose image widget names its sprite by path, and checks the sprite built from the
 * picture and the JSON file beside it. A second prefab then shows that a picture that can't be
 * decoded fails the whole template load. The files go into a temporary directory that the engine
 * is opened on.
 */
#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "support/TestEngine.h"

namespace Gv::Tests {
namespace {

TEST(SpriteData, ImageWidgetsNameTheirSpriteByPathAndBadPicturesAreReported) {
    TempDir dir;
    Image picture(4, 2, {255, 0, 0, 255});
    std::string error;
    std::filesystem::create_directories(dir.File("Sprites"));
    ASSERT_TRUE(SavePng(picture, dir.File("Sprites/Bar.png"), error)) << error;
    dir.Write("Sprites/Bar.sprite.json", R"({"border":[1,0,1,0],"pivot":[0,0.5]})");
    dir.Write("Sprites/Broken.png", "not a picture");
    dir.Write(
        "Prefabs/Panel.json",
        R"({"components":[{"type":"RectTransform"},{"type":"Image","sprite":"Sprites/Bar","imageType":2}]})");
    TestEngine t{dir.path()};
    auto loaded = t.resources().TryLoad<TemplateAsset>("Prefabs/Panel");
    ASSERT_TRUE(loaded) << loaded.Error();
    auto tpl = *loaded;
    auto* image = tpl->Root()->GetComponent<UI::Image>();
    ASSERT_TRUE(image && image->sprite);
    EXPECT_EQ(image->sprite->name, "Sprites/Bar");
    // The JSON beside the picture gives a border and pivot but no rectangle, so the sprite covers
    // the whole 4 by 2 picture.
    EXPECT_EQ(image->sprite->rect, (Rect{0, 0, 4, 2}));
    EXPECT_EQ(image->sprite->border, (Vector4{1, 0, 1, 0}));
    EXPECT_EQ(image->sprite->image->At(3, 1), (Color32{255, 0, 0, 255}));
    // The field is written back as its path, not as sprite data, so saving keeps the reference.
    EXPECT_EQ(TypeOf<UI::Image>().FindField("sprite")->Write(image), Json("Sprites/Bar"));

    dir.Write("Prefabs/Bad.json", R"({"components":[{"type":"Image","sprite":"Sprites/Broken"}]})");
    auto bad = t.resources().TryLoad<TemplateAsset>("Prefabs/Bad");
    EXPECT_FALSE(bad);
    error = bad.Error();
    EXPECT_NE(error.find("Sprites/Broken.png"), std::string::npos) << error;
    EXPECT_NE(error.find("field 'sprite'"), std::string::npos) << error;
}

}  // namespace
}  // namespace Gv::Tests
