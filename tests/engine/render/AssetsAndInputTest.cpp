// Mesh and PNG loading with their errors, mesh-renderer name resolution, and the window's
// translation of SDL events into pointer events and pause hooks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "GlFixture.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace Gv::Tests {
namespace {

// One good mesh and five bad ones share a directory. Each bad load has to fail with a message that
// holds both the reason and the file name, so a new check in the mesh loader can be covered by
// adding one row here.
TEST(MeshData, LoadsAndReportsBadFilesByName) {
    TempDir dir;
    dir.Write("Tri.json", R"({"positions": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2]})");
    struct Bad {
        const char* file;
        const char* json;
        const char* expect;
    };
    // Each row breaks one rule. In "Index" there are three positions, so 0 to 2 are valid and the
    // 3 at place 2 of "triangles" is out of range. In "Count" two indices cannot make a triangle.
    // "Syntax" stops in the middle of the JSON, and for it the file name is the text looked for.
    const Bad bad[] = {
        {"Index", R"({"positions": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,3]})",
         "\"triangles\"[2] is 3"},
        {"Count", R"({"positions": [[0,0,0],[0,1,0]], "triangles": [0,1]})", "not a multiple of 3"},
        {"Shape", R"({"positions": [[0,0]], "triangles": []})", "[x, y, z]"},
        {"Missing", R"({"triangles": [0,1,2]})", "missing \"positions\""},
        {"Syntax", R"({"positions": [)", "Syntax.json"},
    };
    for (const Bad& b : bad) dir.Write(std::string(b.file) + ".json", b.json);
    Log log;
    log.SetEcho(false);
    Resources res(dir.path(), log);
    auto tri = res.Load<Mesh>("Tri");
    ASSERT_TRUE(tri);
    // Normals built from the clockwise front face point towards -Z here.
    for (Vector3 n : tri->normals) EXPECT_NEAR(n.z, -1, 1e-5f);
    for (const Bad& b : bad) {
        auto mesh = res.TryLoad<Mesh>(b.file);
        EXPECT_FALSE(mesh) << b.file;
        // TryLoad hands back a result that tests false and carries the message, so the loop can go
        // on to the next file.
        const std::string error = mesh.Error();
        EXPECT_NE(error.find(b.expect), std::string::npos) << error;
        EXPECT_NE(error.find(std::string(b.file) + ".json"), std::string::npos) << error;
    }
}

TEST(MeshData, BuiltInShapesAreClosedAndFaceOutwards) {
    // Distance of the farthest vertex from the origin. It lets a fine and a coarse mesh be
    // compared although their vertices do not match one to one.
    auto reach = [](const Mesh& m) {
        float r = 0;
        for (Vector3 p : m.positions) r = std::max(r, p.Magnitude());
        return r;
    };
    for (const char* name : {"Box", "Sphere", "Capsule", "Cylinder"}) {
        auto shape = Mesh::BuiltIn(name);
        ASSERT_TRUE(shape) << name;
        // Comparing the pointers themselves shows that both calls give the same object, not two
        // equal meshes.
        EXPECT_EQ(shape, Mesh::BuiltIn(name)) << "one shared instance";
        if (shape->coarse) {  // the same shape in fewer triangles
            EXPECT_LT(shape->coarse->indices.size(), shape->indices.size()) << name;
            EXPECT_NEAR(reach(*shape->coarse), reach(*shape), 1e-5f) << name;
            EXPECT_GT(shape->coarseBelowPixels, 0) << name;
        }
        // The cast gives both entries one type, which the braced list needs. A shape without a
        // coarse copy puts a null here, skipped below.
        for (const Mesh* m : {static_cast<const Mesh*>(shape.get()), shape->coarse.get()}) {
            if (!m) continue;
            // Every clockwise face has an area and its normal points away from the centre, like its
            // vertex normals.
            for (size_t i = 0; i < m->indices.size(); i += 3) {
                Vector3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                        c = m->positions[m->indices[i + 2]];
                Vector3 face = Vector3::Cross(b - a, c - a);
                // The cross product is twice the triangle's area long, so 1e-12 squared means an
                // area above 5e-7. Collapsed triangles, for example at a pole, fail here.
                ASSERT_GT(face.SqrMagnitude(), 1e-12f) << name << " triangle " << i / 3;
                Vector3 centre = (a + b + c) / 3;
                // The triangle's centre, taken as a vector from the origin, serves as the outward
                // direction. That holds for shapes that have the origin inside them.
                ASSERT_GT(Vector3::Dot(face, centre), 0) << name << " triangle " << i / 3;
                ASSERT_GT(Vector3::Dot(face, m->normals[m->indices[i]]), 0) << name << " triangle " << i / 3;
            }
        }
    }
    // The coarse checks above are skipped when there is no coarse copy, so this makes sure that
    // they ran for two shapes.
    EXPECT_TRUE(Mesh::BuiltIn("Capsule")->coarse && Mesh::BuiltIn("Sphere")->coarse);
    EXPECT_FALSE(Mesh::BuiltIn("Teapot"));
}

TEST(Png, RoundTripsBottomRowFirstAndNamesBadFiles) {
    TempDir dir;
    Image img(3, 2, Color32{0, 0, 0, 255});
    img.At(0, 0) = {255, 0, 0, 255};  // bottom left
    // An alpha of 128 shows that partial transparency survives the round trip, and opposite
    // corners would reveal a flip in either direction.
    img.At(2, 1) = {0, 0, 255, 128};  // top right
    std::string error;
    ASSERT_TRUE(SavePng(img, dir.File("a.png"), error)) << error;
    Image back;
    ASSERT_TRUE(LoadPng(dir.File("a.png"), back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.pixels, img.pixels);

    dir.Write("broken.png", "not a png");
    Log log;
    log.SetEcho(false);
    Resources res(dir.path(), log);
    // The name is given without an extension, yet the message has to name the file with it.
    auto broken = res.TryLoad<Texture>("broken");
    EXPECT_FALSE(broken);
    error = broken.Error();
    EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
    // The same Resources object still loads the good file after the failure.
    EXPECT_TRUE(res.Load<Texture>("a"));
}

TEST(MeshRendererNames, ResolveOnceAndReportUnknownNames) {
    TestEngine t;
    SceneObject* o = t.SpawnJson(R"({"name": "Prop", "components": [
        {"type": "MeshRenderer", "mesh": "Sphere", "material": {"shader": "Unlit/Color", "color": [1, 0, 0, 1]}}]})");
    auto* r = o->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r);
    // A pointer comparison: the renderer refers to the shared built-in mesh and has no copy of its
    // own.
    EXPECT_EQ(r->GetMesh(), Mesh::BuiltIn("Sphere").get());
    EXPECT_EQ(r->GetShader(), Shader::Find("Unlit/Color"));
    EXPECT_EQ(r->material.color, Color::Red());
    EXPECT_EQ(MeshRenderer::All(t.engine()).size(), 1u);

    r->SetMesh("Nothing/Here");
    r->SetShader("No/Such");
    // The two fallbacks differ: an unknown mesh leaves null, an unknown shader gives the standard
    // one. Both are logged as errors, and the mesh error names the object too.
    EXPECT_EQ(r->GetMesh(), nullptr);
    EXPECT_EQ(r->GetShader(), &Shader::Standard());
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "'Prop': no mesh named 'Nothing/Here'"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "no shader named 'No/Such'"));
    // The list held one renderer above, so an inactive object must drop out of it without being
    // destroyed.
    o->SetActive(false);
    EXPECT_TRUE(MeshRenderer::All(t.engine()).empty());
}

// Keeps every pause call in order, so a test can check how many came as well as their values.
class PauseProbe : public Component {
    GRAVELIN_COMPONENT(PauseProbe)
public:
    std::vector<bool> calls;
    static void Reflect(TypeBuilder<PauseProbe>&) {}
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

TEST(WindowEvents, MouseBecomesPointerZeroAndFocusPauses) {
    Window* shared = OffscreenTestWindow(GlTest::W, GlTest::H);
    ASSERT_NE(shared, nullptr);
    Window& w = *shared;
    TestEngine t;
    auto* probe = t.Create("Probe")->AddComponent<PauseProbe>();
    const int h = w.PixelHeight();
    // The event is taken by value so that a temporary from the helpers below has an address to
    // pass on.
    auto send = [&](SDL_Event e) { w.HandleEvent(t.engine(), &e); };
    // SDL_Event is a union, so the coordinates go into the member that the type selects.
    auto mouse = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
            e.motion.x = x, e.motion.y = y;
        else
            e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT;
        return e;
    };
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    send(mouse(SDL_MOUSEMOTION, 5, 5));  // hovering: no pointer
    send(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    send(mouse(SDL_MOUSEBUTTONDOWN, 11, 20));  // a second press while held is not a new pointer
    send(mouse(SDL_MOUSEMOTION, 30, 40));
    send(mouse(SDL_MOUSEBUTTONUP, 31, 41));
    send(mouse(SDL_MOUSEMOTION, 50, 50));
    // A reference to the live queue: it also shows the events that arrive after the clear further
    // down. No frame is stepped in this test.
    const auto& ev = t.engine().Service<InputQueue>().events;
    using K = PointerEvent::Kind;
    struct Want {
        K kind;
        Vector2 at;
    };
    // SDL counts y from the top and the engine from the bottom. With a height of 96, y = 20
    // becomes 96 - 1 - 20 = 75.
    const Want want[] = {{K::Down, {10, float(h - 1 - 20)}},
                         {K::Move, {30, float(h - 1 - 40)}},
                         {K::Up, {31, float(h - 1 - 41)}}};
    // Six events went in and three come out: the moves before the press and after the release, and
    // the second press, are dropped. The loop below indexes up to 2, hence the assert.
    ASSERT_EQ(ev.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ev[i].kind, want[i].kind) << i;
        EXPECT_EQ(ev[i].pointerId, 0);
        EXPECT_EQ(ev[i].position, want[i].at) << i;
    }

    // Leaving pauses (once); coming back stays paused until a click, which only resumes: neither
    // its press nor its release reaches the game. A drag cut short by leaving is released.
    t.engine().Service<InputQueue>().events.clear();
    send(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    // Losing focus does two things here: it pauses the game and queues the Up for the press just
    // made.
    send(window(SDL_WINDOWEVENT_FOCUS_LOST));
    send(window(SDL_WINDOWEVENT_MINIMIZED));  // already paused: no second call
    EXPECT_TRUE(w.Paused());
    EXPECT_TRUE(w.Minimised());
    // Restoring clears the minimised state, but the pause stays until the click.
    send(window(SDL_WINDOWEVENT_RESTORED));
    send(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(probe->calls, (std::vector<bool>{true}));
    EXPECT_TRUE(w.Paused());
    EXPECT_FALSE(w.Minimised());
    send(mouse(SDL_MOUSEMOTION, 12, 20));
    send(mouse(SDL_MOUSEBUTTONDOWN, 12, 20));
    EXPECT_FALSE(w.Paused());
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
    send(mouse(SDL_MOUSEMOTION, 13, 20));  // the button is still down from the resuming click
    send(mouse(SDL_MOUSEBUTTONUP, 13, 20));
    send(mouse(SDL_MOUSEBUTTONDOWN, 14, 20));  // the next click plays
    // The Down before leaving, the Up made by leaving and the Down of the last click. The resuming
    // click and the moves around it add nothing.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].kind, K::Down);
    EXPECT_EQ(ev[1].kind, K::Up) << "the drag held while leaving ends";
    EXPECT_EQ(ev[2].kind, K::Down);
    EXPECT_EQ(ev[2].position, (Vector2{14, float(h - 1 - 20)}));
    // The window is shared with other tests, so the button must not be left held.
    send(mouse(SDL_MOUSEBUTTONUP, 14, 20));
}

}  // namespace
}  // namespace Gv::Tests
