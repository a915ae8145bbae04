/*
 * Tests text from layout to drawing: glyph quads and atlas texels, the component that keeps a
 * laid-out mesh, the hand-over of world text to a drawer, and the lookup of translated strings.
 * Layout tests share a fixture that finds one font, and they compare results with widths measured
 * from that same font, so no glyph metrics are written down here. World text travels from the
 * component to a registered drawer during App::Frame. The drawer and the string table folder are
 * set through free functions rather than held by a fixture, so tests that set them also reset
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data/content.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/text/font.h"
#include "engine/text/layout.h"
#include "engine/text/localisation.h"
#include "engine/text/text_draw.h"
#include "engine/text/text_mesh.h"
#include "engine/text/unicode.h"

namespace kavel::text {
namespace {

class TextTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test reaches font.get() with a
  // null font.
  void SetUp() override {
    font = FindFont("Andika");  // one of the fonts the game ships: registered when first asked for
    ASSERT_TRUE(font);
  }
  // Settings are taken by value, so a test can keep changing one LayoutSettings between calls
  // without touching earlier layouts.
  TextLayout Lay(std::string_view s, LayoutSettings settings = {}) {
    return LayoutText(font.get(), s, settings);
  }
  std::shared_ptr<Font> font;
};

TEST_F(TextTest, WrapsAtSpacesWithinTheWidth) {
  LayoutSettings s;
  s.fontSize = 10;
  float word = Lay("word", s).bounds.size().x;
  float twoWords = Lay("word word", s).bounds.size().x;
  // The space between the words must have a width of its own; the wrapping checks below rely on
  // it.
  ASSERT_GT(twoWords, 2 * word);

  // Room for two words but not three: "word word" / "word".
  s.wrapWidth = twoWords + 0.5f;
  // The half unit of slack absorbs rounding but is far too small for another space and word at
  // this font size.
  TextLayout t = Lay("word word word", s);
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_EQ(t.lines[0].characterCount, 10);  // the trailing space stays on the first line
  // The first line counts 4 + 1 + 4 + 1 = 10 characters, yet its width is that of the nine up to
  // the last "d": the trailing space is counted but not measured.
  EXPECT_NEAR(t.lines[0].width, twoWords, 1e-3);
  EXPECT_NEAR(t.lines[1].width, word, 1e-3);
  EXPECT_NEAR(t.bounds.size().x, twoWords, 1e-3);
  // With y up, the first baseline is the higher one, so the difference is positive.
  EXPECT_NEAR(t.lines[0].baseline - t.lines[1].baseline, t.lineHeight, 1e-4);

  // A word longer than the width breaks between characters; a "\n" always breaks.
  s.wrapWidth = word * 0.6f;
  t = Lay("word", s);
  EXPECT_EQ(t.lines.size(), 2u);
  for (const LineInfo& l : t.lines) EXPECT_LE(l.width, s.wrapWidth + 1e-3);
  s.wrapWidth = 0;
  // The final "\n" opens a third, empty line after "a" and "b".
  EXPECT_EQ(Lay("a\nb\n", s).lines.size(), 3u);
}

TEST_F(TextTest, AlignsLinesAndBlockInTheBox) {
  struct Case {
    HorizontalAlignment h;
    VerticalAlignment v;
    float expectLeft;  // of the short line, as a fraction of the free width
    float expectTop;   // 0: block top at the box top; 0.5: centred; 1: block bottom at the box bottom
  };
  const Case cases[] = {
      {HorizontalAlignment::Left, VerticalAlignment::Top, 0, 0},
      {HorizontalAlignment::Center, VerticalAlignment::Middle, 0.5f, 0.5f},
      {HorizontalAlignment::Right, VerticalAlignment::Bottom, 1, 1},
  };
  for (const Case& c : cases) {
    LayoutSettings s;
    s.fontSize = 20;
    s.horizontal = c.h;
    s.vertical = c.v;
    s.boxMin = {100, 50};
    s.boxSize = {400, 300};
    TextLayout t = Lay("a long first line\nshort", s);
    ASSERT_EQ(t.lines.size(), 2u);
    const LineInfo& shortLine = t.lines[1];
    EXPECT_NEAR(shortLine.left, 100 + (400 - shortLine.width) * c.expectLeft, 1e-3) << int(c.h);
    float blockHeight = t.bounds.size().y;
    // The box runs from y 50 up to 350. A block 40 high has its top at 350 for Top, at 350 - 260 *
    // 0.5 = 220 for Middle and at 90 for Bottom, where its lower edge meets 50.
    float expectedTop = 350 - (300 - blockHeight) * c.expectTop;
    EXPECT_NEAR(t.bounds.max.y, expectedTop, 1e-3) << int(c.v);
    // Every quad lies near its line (the field's padding reaches a little beyond the ink).
    for (const Vertex& v : t.vertices) {
      EXPECT_GE(v.position.x, t.bounds.min.x - 5);
      EXPECT_LE(v.position.x, t.bounds.max.x + 5);
    }
  }
}

TEST_F(TextTest, CombiningMarkIsPartOfItsCharacter) {
  const std::string plain = "strike these words";
  // A count of -1 marks every character, spaces included, while 1 below marks just the first. The
  // struck text has 36 codepoints but still 18 characters.
  const std::string struck = AddMarkAfterCharacters(plain, -1);
  EXPECT_EQ(CharacterCount(plain), 18);
  EXPECT_EQ(CharacterCount(struck), 18);
  EXPECT_EQ(AddMarkAfterCharacters("ab", 1), "a\u0336b");
  EXPECT_EQ(SplitCharacters("e\u0301x"), (std::vector<std::string_view>{"e\u0301", "x"}));

  LayoutSettings s;
  s.fontSize = 10;
  s.wrapWidth = Lay(plain, s).bounds.size().x + 0.01f;  // just fits on one line
  TextLayout a = Lay(plain, s), b = Lay(struck, s);
  ASSERT_EQ(a.lines.size(), 1u);
  EXPECT_EQ(b.lines.size(), 1u) << "a zero-width mark must not push the line over the width";
  ASSERT_EQ(b.characters.size(), a.characters.size());
  EXPECT_NEAR(b.bounds.size().x, a.bounds.size().x, 1e-3);
  for (size_t i = 0; i < b.characters.size(); ++i) {
    const CharacterInfo& c = b.characters[i];
    // Each character is now a base codepoint and its mark, so character 3 starts at codepoint 6.
    EXPECT_EQ(c.codepointIndex, int(2 * i));
    EXPECT_EQ(c.codepointCount, 2);
    // Letters carry their own quad and the mark's; the spaces carry the mark's alone.
    EXPECT_EQ(c.vertexCount, plain[i] == ' ' ? 4 : 8) << i;
    EXPECT_NEAR(c.origin.x, a.characters[i].origin.x, 1e-3);
    if (c.vertexCount == 8) {
      // The stroke sits over its letter, not after it.
      const Vertex* q = &b.vertices[size_t(c.firstVertex)];
      // The letter's quad comes first, in vertices 0 to 3, and the mark's follows in 4 to 7.
      // Corners 4 and 6 are the mark's left and right sides, so their mean is its centre.
      float markCentre = (q[4].position.x + q[6].position.x) * 0.5f;
      EXPECT_GT(markCentre, q[0].position.x) << i;
      EXPECT_LT(markCentre, q[2].position.x) << i;
    }
  }
}

TEST_F(TextTest, CharacterVertexIndicesAddressEachQuad) {
  LayoutSettings s;
  s.fontSize = 10;
  TextLayout t = Lay("ab c", s);
  ASSERT_EQ(t.characters.size(), 4u);
  EXPECT_FALSE(t.characters[2].visible);  // the space has no quad
  // Three visible characters give 3 * 4 vertices and 3 * 6 indices, two triangles for each quad.
  EXPECT_EQ(t.vertices.size(), 12u);
  EXPECT_EQ(t.indices.size(), 18u);
  int expectedFirst = 0;
  for (const CharacterInfo& c : t.characters) {
    if (!c.visible) continue;
    // Invisible characters take no vertices, so quads are packed: "a" starts at 0, "b" at 4 and
    // "c" at 8, although "c" is character 3.
    EXPECT_EQ(c.firstVertex, expectedFirst);
    EXPECT_EQ(c.vertexCount, 4);
    expectedFirst += 4;
    // The quad's corners: bottom-left, top-left, top-right, bottom-right, around the character's pen.
    const Vertex* q = &t.vertices[size_t(c.firstVertex)];
    EXPECT_EQ(q[0].position.x, q[1].position.x);
    EXPECT_LT(q[0].position.y, q[1].position.y);
    EXPECT_LT(q[1].position.x, q[2].position.x);
    // The quad need not start exactly at the pen, because of the glyph's own side bearing and the
    // field's padding; one font size is a loose bound.
    EXPECT_NEAR(q[0].position.x, c.origin.x, s.fontSize);
  }
  for (size_t i = 0; i < t.indices.size(); i += 3) {
    glm::vec2 a(t.vertices[t.indices[i]].position), b(t.vertices[t.indices[i + 1]].position),
        c(t.vertices[t.indices[i + 2]].position);
    EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0) << "counter-clockwise, y up";
  }
  t.SetCharacterAlpha(1, 0.25f);
  // Character 1 is "b", so only vertices 4 to 7 fade and its neighbours stay opaque.
  for (int v = 0; v < 12; ++v) EXPECT_EQ(t.vertices[size_t(v)].color.w, v >= 4 && v < 8 ? 0.25f : 1.f) << v;
  // Glyphs were written into the atlas as distance fields: inside texels above the edge value 128,
  // the padding around them below it.
  const GlyphAtlas& atlas = font->atlas();
  const Vertex* q = &t.vertices[0];
  // Texture v grows downwards here: the top-left corner q[1] gives the first row and the
  // bottom-left q[0] the end row. The two asserts below keep the scan from being empty, which
  // would leave lo at 255 and hi at 0.
  int x0 = int(q[0].uv.x * atlas.width()), x1 = int(q[2].uv.x * atlas.width());
  int y0 = int(q[1].uv.y * atlas.height()), y1 = int(q[0].uv.y * atlas.height());
  ASSERT_GT(x1, x0);
  ASSERT_GT(y1, y0);
  int lo = 255, hi = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      int texel = atlas.pixels()[size_t(y) * size_t(atlas.width()) + size_t(x)];
      lo = std::min(lo, texel);
      hi = std::max(hi, texel);
    }
  // The bounds keep clear of the edge value on both sides, so a flat or barely varying field
  // fails.
  EXPECT_LT(lo, 64);
  EXPECT_GT(hi, 150);

  // Once a text's glyphs are in the atlas, laying it out again writes nothing.
  font->Prewarm("QXZ%@ qxz");  // letters no other test lays out
  // The version is read after Prewarm, as adding the glyphs may itself change it; only the layout
  // that follows must leave it alone.
  unsigned version = atlas.version();
  Lay("QXZ%@ qxz", s);
  EXPECT_EQ(atlas.version(), version);
}

TEST_F(TextTest, TextMeshRebuildsOnlyWhenChanged) {
  App app;
  Object* o = Object::Create("Label");
  auto* t = o->AddComponent<TextMesh>();
  t->fontSize = 0.5f;
  t->text = "Hello";
  EXPECT_EQ(t->CharacterCount(), 5);
  unsigned v = t->MeshVersion();
  // The reads above have already brought the mesh up to date, so there is nothing to rebuild and
  // the version stays the same.
  EXPECT_FALSE(t->ForceMeshUpdate());
  EXPECT_EQ(t->MeshVersion(), v);
  // Centred about the object's origin by default.
  EXPECT_NEAR(t->Bounds().center().x, 0, 1e-3);
  EXPECT_NEAR(t->Bounds().center().y, 0, 1e-3);

  // This edits the built vertices in place. VerticesChanged reports the edit without marking the
  // text as changed, otherwise the next update would lay it out again and lose the zero alpha.
  t->Vertices()[0].color.w = 0;
  t->VerticesChanged();
  EXPECT_FALSE(t->ForceMeshUpdate());
  EXPECT_EQ(t->Layout().vertices[0].color.w, 0) << "a per-vertex change lasts until a field changes";
  t->color = {1, 0, 0, 1};
  // A changed field forces a rebuild from the fields, which discards the hand-edited alpha: vertex
  // 0 is opaque again.
  EXPECT_TRUE(t->ForceMeshUpdate());
  EXPECT_EQ(t->Layout().vertices[0].color, Color(1, 0, 0, 1));
  t->text = "Hello robin";
  EXPECT_EQ(t->CharacterCount(), 11);
}

// Stores a copy of each draw, so the test can inspect them after the frames have run.
struct RecordingWorldDrawer : WorldTextDrawer {
  std::vector<WorldTextDraw> draws;
  void DrawWorldText(const WorldTextDraw& d) override { draws.push_back(d); }
};

TEST_F(TextTest, WorldTextIsHandedToTheRendererEachFrame) {
  App app;
  Object* o = Object::Create("Thought");
  o->transform().SetLocalPosition(glm::vec3(3, 2, 0));
  auto* t = o->AddComponent<TextMesh>();
  t->text = "Truth";
  t->sortingLayer = "Front";
  t->sortingOrder = 4;
  Object::Create("Blank")->AddComponent<TextMesh>();  // no text: nothing to draw
  RecordingWorldDrawer drawer;
  SetWorldTextDrawer(&drawer);
  app.Frame(0.016);
  o->SetActive(false);
  app.Frame(0.016);
  // Reset before the assertion, because a failing ASSERT returns at once and would leave the
  // registered pointer aimed at a destroyed local.
  SetWorldTextDrawer(nullptr);
  ASSERT_EQ(drawer.draws.size(), 1u) << "one draw, and none once the object is inactive";
  const WorldTextDraw& d = drawer.draws[0];
  EXPECT_EQ(d.id, t->Id());
  EXPECT_EQ(d.sortingLayer, "Front");
  EXPECT_EQ(d.sortingOrder, 4);
  EXPECT_EQ(d.mesh->characters.size(), 5u);
  EXPECT_EQ(d.atlas, &font->atlas());
  // glm matrices are stored by column, and column 3 holds the translation.
  EXPECT_EQ(glm::vec3(d.localToWorld[3]), glm::vec3(3, 2, 0));
}

class TextLocalisationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time from sharing, or deleting, each
    // other's folder.
    dir = std::filesystem::temp_directory_path() / ("kavel_tables_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "en");
    std::filesystem::create_directories(dir / "nl");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the folder is handed over below.
    std::ofstream(dir / "en" / "Dialogue.yaml") << "# lines\n"
                                                   "hello: Hello there, robin.\n"
                                                   "quoted: \"She said: \\\"come\\\"\\nand went\"\n"
                                                   "single: 'it''s mine'\n"
                                                   "block: |-\n  first line\n  second line\n"
                                                   "folded: >-\n  one\n  two\n"
                                                   "plain: a text that goes on\n  to a second line\n";
    std::ofstream(dir / "nl" / "Dialogue.yaml") << "hello: Hallo daar, roodborstje.\n";
    SetStringTableDirectory(dir.string());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    SetStringTableDirectory("");
  }
  std::filesystem::path dir;
  App app;
};

TEST_F(TextLocalisationTest, LooksUpEntriesInTheSelectedLocale) {
  EXPECT_EQ(SelectedLocale().DisplayName(), "English (en)");
  EXPECT_EQ(Localize("Dialogue", "hello"), "Hello there, robin.");
  // The file holds the escapes \" and \n inside double quotes, and the parser turns them into a
  // quote and a line break. Single quotes know only the doubled '' for one quote.
  EXPECT_EQ(Localize("Dialogue", "quoted"), "She said: \"come\"\nand went");
  EXPECT_EQ(Localize("Dialogue", "single"), "it's mine");
  // The |- form keeps the inner line break and drops the last one; >- below joins its lines with a
  // space, as an indented continuation of a plain text does.
  EXPECT_EQ(Localize("Dialogue", "block"), "first line\nsecond line");
  EXPECT_EQ(Localize("Dialogue", "folded"), "one two");
  EXPECT_EQ(Localize("Dialogue", "plain"), "a text that goes on to a second line");
  EXPECT_EQ(AvailableLocales().size(), 2u);
  EXPECT_TRUE(SelectLocale("nl"));
  EXPECT_EQ(Localize("Dialogue", "hello"), "Hallo daar, roodborstje.");
  EXPECT_FALSE(SelectLocale("xx"));
  // A refused locale leaves the earlier choice in place.
  EXPECT_EQ(SelectedLocale().code, "nl");
}

TEST_F(TextLocalisationTest, MissingEntriesAndTablesSaySo) {
  // A missing key in a known table and a missing table both come back as a readable message
  // instead of an exception.
  EXPECT_TRUE(Localize("Dialogue", "nobody").starts_with("No translation found for"));
  EXPECT_TRUE(Localize("AnimalNames", "lion").starts_with("No translation found for"));
  EXPECT_FALSE(HasEntry("Dialogue", "nobody"));
}

// The game starts with no font registered and no folder named: both come from its content folder.
TEST(TextStartUp, ShippedFontsAndTablesComeFromTheContentFolder) {
  App app;
  std::string fonts = (std::filesystem::path(content::Root()) / "fonts").string();
  EXPECT_EQ(BundledFontDirectory(), fonts);
  std::shared_ptr<Font> italic = FindFont("Vollkorn-Italic");
  ASSERT_TRUE(italic);
  EXPECT_EQ(italic->path(), fonts + "/Vollkorn-Italic.ttf");
  // Asking for another font first does not make it the default: text that names none is in Andika.
  std::shared_ptr<Font> fallback = FindFont("");
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback, FindFont("Andika"));
  EXPECT_EQ(fallback->path(), fonts + "/Andika-Regular.ttf");
  // A bare family name resolves to its Regular file, while a name with a style, such as the italic
  // above, picks that style's file.
  EXPECT_EQ(FindFont("Vollkorn")->path(), fonts + "/Vollkorn-Regular.ttf");

  std::vector<std::string> errors;
  // The sink writes to errors by reference, so errors is declared first and outlives the handle.
  auto sink = log::AddSink(
      [&](log::Level l, std::string_view t) {
        if (l == log::Level::Error) errors.emplace_back(t);
      },
      false);
  EXPECT_FALSE(FindFont("Vollkorn-Wide"));
  ASSERT_EQ(errors.size(), 1u);
  // The message names a shipped font that was not asked for, so a mistyped name can be corrected
  // from the log.
  EXPECT_NE(errors[0].find("Andika-BoldItalic"), std::string::npos) << errors[0];

  EXPECT_EQ(StringTableDirectory(), (std::filesystem::path(content::Root()) / "text").string());
  EXPECT_EQ(Localize("Dialogue", "sample_greeting"), "The robin hops onto the fence and looks around.");
}

TEST(TextStringTableFile, ReportsFaultsWithTheirLine) {
  std::vector<std::string> errors;
  auto entries =
      ParseStringTable("ok: fine\n  stray\nbad line\ntwice: a\ntwice: b\nlist: [a]\nopen: \"no end\n",
                       "Dialogue.yaml", errors);
  // Only "ok" and "twice" yield entries; the repeated key, the list and the unclosed quote add
  // none.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].second, "fine stray");
  EXPECT_EQ(errors,
            (std::vector<std::string>{
                "Dialogue.yaml:3: expected \"key: text\"",
                "Dialogue.yaml:5: \"twice\" is given twice",
                "Dialogue.yaml:6: the text of \"list\" starts with '[': put it in quotes",
                "Dialogue.yaml:7: the text has no closing \" (a quoted text must end on its own line)",
            }));
}

}  // namespace
}  // namespace kavel::text
