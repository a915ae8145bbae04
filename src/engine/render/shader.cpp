/*
 * Turns a text with directives into two GLSL stage sources, and those into a GL program when first
 * drawn. Find caches shaders by name and hands the text to FromSource, which sorts the lines into
 * a common, a vertex and a fragment part and gathers the property defaults. Use goes through
 * Compile, again whenever the graphics generation has changed, working from the stage texts the
 * object keeps. A failure that sets broken_ is final: Use then returns false without another try.
 */
#include "engine/render/shader.h"

#include <GLES3/gl3.h>

#include <map>
#include <optional>
#include <sstream>

#include "engine/data/content.h"
#include "engine/platform/files.h"
#include "engine/platform/services.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel::render {
namespace {
// The transparent std::less<> lets Find look up a string_view without building a string.
AppStatic<std::map<std::string, std::shared_ptr<Shader>, std::less<>>> g_shaders;

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Returns 0 on failure, with the driver's message in `log`; a message longer than the buffer is
// cut off.
GLuint CompileStage(GLenum kind, const std::string& source, std::string& log) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[4096] = {};
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log = buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

namespace {
/// The text of content/shaders/NAME.glsl, or nothing.
std::optional<std::string> ReadShaderFile(std::string_view name) {
  return platform::ReadWholeFile(content::PathOf("shaders/" + std::string(name) + ".glsl", ""));
}
// Includes nest at most this deep; deeper is taken for a cycle.
constexpr int kMaxIncludeDepth = 8;
}  // namespace

std::shared_ptr<Shader> Shader::FromSource(std::string name, std::string_view text, std::string file) {
  std::shared_ptr<Shader> s(new Shader());
  s->name_ = std::move(name);
  s->file_ = std::move(file);
  std::string common, vertex, fragment;
  int vertexLine = 0, fragmentLine = 0;
  // Where lines go at present. Included files share it, so a section opened inside an include is
  // still open when the including file goes on.
  std::string* into = &common;
  // Noted rather than acted on at once, so that reading goes on and further bad includes are
  // logged in the same pass.
  bool failed = false;
  // Reads one file's lines into the sections; "#include NAME" reads content/shaders/NAME.glsl in its
  // place, which may itself open a section. "#line" keeps the compiler's line numbers those of the file
  // being read (an error inside an include gives the include's lines).
  auto read = [&](auto& self, std::string_view source, const std::string& fileName, int depth) -> void {
    std::istringstream in{std::string(source)};
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
      ++lineNo;
      std::vector<std::string> w = Words(line);
      if (!w.empty() && w[0] == "#vertex") {
        into = &vertex;
        vertexLine = lineNo + 1;
        *into += "#line " + std::to_string(lineNo + 1) + "\n";
        continue;
      }
      if (!w.empty() && w[0] == "#fragment") {
        into = &fragment;
        fragmentLine = lineNo + 1;
        *into += "#line " + std::to_string(lineNo + 1) + "\n";
        continue;
      }
      if (!w.empty() && w[0] == "#include") {
        std::optional<std::string> included = w.size() == 2 ? ReadShaderFile(w[1]) : std::nullopt;
        if (w.size() != 2) {
          log::Error("{}:{}: #include takes the name of one shader file, such as sprite-base", fileName,
                     lineNo);
          failed = true;
        } else if (depth >= kMaxIncludeDepth) {
          log::Error("{}:{}: #include {} nests too deep (does it include itself?)", fileName, lineNo, w[1]);
          failed = true;
        } else if (!included) {
          log::Error("{}:{}: cannot read the included shaders/{}.glsl", fileName, lineNo, w[1]);
          failed = true;
        } else {
          *into += "#line 1\n";
          self(self, *included, "shaders/" + w[1] + ".glsl", depth + 1);
          *into += "#line " + std::to_string(lineNo + 1) + "\n";
        }
        continue;
      }
      if (!w.empty() && w[0] == "#blend") {
        static const std::map<std::string, BlendMode> kModes = {{"alpha", BlendMode::Alpha},
                                                                {"additive", BlendMode::Additive},
                                                                {"premultiplied", BlendMode::Premultiplied},
                                                                {"opaque", BlendMode::Opaque}};
        // A missing or unknown mode is logged and leaves the blend as it was; it does not break
        // the shader.
        auto it = w.size() == 2 ? kModes.find(w[1]) : kModes.end();
        if (it == kModes.end()) {
          log::Error("{}:{}: #blend takes alpha, additive, premultiplied or opaque", fileName, lineNo);
        } else {
          s->blend_ = it->second;
        }
        line.clear();  // kept as an empty line, so that line numbers stay right
      } else if (!w.empty() && w[0] == "#property") {
        // #property NAME float|vector|color|texture VALUES
        bool good = w.size() >= 3;
        if (good && w[2] == "texture") {
          // Only the word black gives a null default; another word, or none, gives white.
          auto t = w.size() > 3 && w[3] == "black" ? nullptr : Texture::White();
          s->defaults_.SetTexture(w[1], t);
        } else if (good && (w[2] == "float" || w[2] == "vector" || w[2] == "color")) {
          glm::vec4 v(0);
          size_t n = w[2] == "float" ? 1 : 4;
          // A float takes one number, the other two kinds four: "#property _Color color 1 1 1 1"
          // has 3 + 4 = 7 words. A wrong count is refused here, before w[3 + i] is read.
          good = w.size() == 3 + n;
          for (size_t i = 0; good && i < n; ++i) {
            // std::stof throws on text that is no number or is out of range; the property then
            // gets no default and the error below is logged.
            try {
              v[int(i)] = std::stof(w[3 + i]);
            } catch (...) {
              good = false;
            }
          }
          if (good) n == 1 ? s->defaults_.SetFloat(w[1], v.x) : s->defaults_.SetVector(w[1], v);
        } else {
          good = false;
        }
        if (!good)
          log::Error("{}:{}: #property takes a name, a kind (float, vector, color, texture) and its default",
                     fileName, lineNo);
        // Blanked as for #blend, since the GLSL compiler would reject the directive.
        line.clear();
      }
      *into += line;
      *into += '\n';
    }
  };
  read(read, text, s->file_, 0);
  // Looked up after the includes are read, so a declaration in an included file counts too.
  s->wantsSpriteRect_ = s->defaults_.Find(kSpriteRect) != nullptr;
  if (failed) {
    // Set directly and not through Fail, because each cause has already been logged.
    s->broken_ = true;
    return s;
  }
  if (!vertexLine || !fragmentLine) {
    s->Fail("needs a #vertex and a #fragment section");
    return s;
  }
  auto stage = [&](const char* precision, const std::string& body) {
    return "#version 300 es\n" + std::string(precision) + "#line 1\n" + common + body;
  };
  s->vertex_ = stage("precision highp float;\n", vertex);
  s->fragment_ = stage("precision mediump float;\n", fragment);
  return s;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  auto& cache = *g_shaders;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::string rel = "shaders/" + std::string(name) + ".glsl";
  std::optional<std::string> text = ReadShaderFile(name);
  std::shared_ptr<Shader> s;
  if (!text) {
    s.reset(new Shader());
    s->name_ = std::string(name);
    s->file_ = rel;
    s->Fail("cannot read the shader");
  } else {
    s = FromSource(std::string(name), *text, rel);
  }
  // Broken shaders are cached too, so a missing file is read and logged once, not at each lookup.
  cache.emplace(std::string(name), s);
  return s;
}

// A program number belongs to the graphics generation it was made in; deleting it in a later one
// could hit another program with the same number.
Shader::~Shader() {
  if (program_ && generation_ == platform::GraphicsGeneration() && platform::HasGraphics())
    glDeleteProgram(program_);
}

void Shader::Fail(const std::string& message) {
  broken_ = true;
  log::Error("{}: {}", file_, message);
}

bool Shader::Use() {
  if (broken_ || !platform::HasGraphics()) return false;
  if (!program_ || generation_ != platform::GraphicsGeneration()) {
    program_ = 0;
    // A failed compile sets broken_, so the next Use stops at its first test instead of compiling
    // again every frame.
    if (!Compile()) return false;
  }
  glUseProgram(program_);
  return true;
}

bool Shader::Compile() {
  generation_ = platform::GraphicsGeneration();
  std::string log;
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex_, log);
  if (!vs) {
    Fail("the vertex stage does not compile:\n" + log);
    return false;
  }
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment_, log);
  if (!fs) {
    glDeleteShader(vs);
    Fail("the fragment stage does not compile:\n" + log);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // The one vertex layout: fixed attribute slots, so that one vertex array serves every shader.
  glBindAttribLocation(p, 0, "a_position");
  glBindAttribLocation(p, 1, "a_uv");
  glBindAttribLocation(p, 2, "a_color");
  // Attribute bindings take effect only at linking, so this must come after them.
  glLinkProgram(p);
  // An attached shader is only marked for deletion here; GL frees it once the program is gone.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[4096] = {};
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    glDeleteProgram(p);
    Fail(std::string("the stages do not link:\n") + buf);
    return false;
  }
  program_ = p;
  // Uniform locations belong to one linked program, so the list is built anew for each.
  uniforms_.clear();
  lights_ = {};
  time_ = -1;
  GLint count = 0;
  glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p, GLuint(i), sizeof name, &len, &size, &type, name);
    std::string n(name, size_t(len));
    // GL reports an array by its first element: "u_lightPosition[0]" becomes "u_lightPosition",
    // which matches the names below and still finds the location of element 0.
    if (auto bracket = n.find('['); bracket != std::string::npos) n.resize(bracket);
    int loc = glGetUniformLocation(p, n.c_str());
    if (n == "u_viewProjection") {
      viewProjection_ = loc;
      continue;
    }
    if (n == "u_time") {
      time_ = loc;
      continue;
    }
    // The lights are the render system's to fill, not the material's.
    if (int* slot = n == "u_ambient"         ? &lights_.ambient
                    : n == "u_lightCount"    ? &lights_.count
                    : n == "u_lightPosition" ? &lights_.position
                    : n == "u_lightColor"    ? &lights_.color
                    : n == "u_lightCone"     ? &lights_.cone
                                             : nullptr) {
      *slot = loc;
      continue;
    }
    // What is left is listed for the renderer to fill, with the GL type that says which kind of
    // value it takes.
    uniforms_.push_back({n, loc, type});
  }
  log::Info("Compiled the shader {}", file_);
  return true;
}

}  // namespace kavel::render
