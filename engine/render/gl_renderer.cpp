// OpenGL 3.3 core / OpenGL ES 3.0 renderer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/gpu_resources.h"
#include "engine/render/renderer.h"

namespace eng {

namespace {

// Each bit switches one shader #define on or off, and the combination is the low part of the
// program cache key. The values must stay distinct powers of two below 1 << 16, because the
// program kind is stored from bit 16 upward.
enum VariantBit : uint32_t {
    kLit = 1,
    kPerPixel = 2,
    kCurved = 4,
    kTextured = 8,
    kShadows = 16,
    kHdr = 32,
    kTransparent = 64,
    kVertexShaded = 128,
};

// The numeric value goes into the cache key, so Scene programs have keys below 65536 and Batch2D
// is 3 << 16 = 196608.
enum class ProgramKind { Scene, Shadow, Sky, Batch2D };

// Side of the square shadow map in texels. The texture size, the shadow viewport and the texel
// size given to the shaders all derive from it.
constexpr int kShadowMapSize = 1024;

// One shader input that is filled from material properties by setProps(). The type is kept because
// it decides which glUniform call is legal for the location.
struct PropUniform {
    int id;
    GLint location;
    GLenum type;
};

// A linked shader variant with its uniform locations and a record of what was last uploaded to it.
// Uniform values belong to the GL program object and survive switching programs, which is what
// makes the pass and material records below valid.
struct Program {
    // A failed variant stays in the cache with id 0, so it is reported once and not compiled again
    // on later draws.
    GLuint id = 0;
    bool failed = false;
    // A location of -1 means that this variant does not use the uniform; the setters then skip the
    // upload.
    GLint model = -1, normalMatrix = -1, viewProj = -1, camPos = -1, camRight = -1, camUp = -1,
          camFwd = -1, lightDir = -1, lightColor = -1, ambient = -1, shadowMatrix = -1,
          shadowStrength = -1, shadowTexel = -1, lightViewProj = -1, invViewProj = -1, proj = -1,
          texture = -1, mainTex = -1, shadowMap = -1;
    std::vector<PropUniform> props;
    // Number of the pass whose camera and light values were uploaded last. Real passes count from
    // 1, so 0 means none yet.
    uint64_t passSerial = 0;
    // Compared by address and version together; passUniforms() clears it at each new pass, so a
    // pointer from an earlier pass is not matched.
    const Material* lastMaterial = nullptr;
    uint64_t lastMaterialVersion = 0;
};

// GL objects for one Mesh, with the version of the data they hold. A version that differs from the
// mesh's causes a new upload into the same objects.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    // Every triangle's three vertices share one colour, so colour times light may be
    // interpolated as a whole (the VERTEX_SHADED variants).
    bool flatColours = true;
};

// Whether each triangle's vertices have one colour (no colours at all: all white).
bool trianglesHaveFlatColours(const Mesh& mesh, const std::vector<uint32_t>& indices) {
    // Colours are compared as stored floats, before packing to bytes, and a vertex past the end of
    // the colour list counts as white, as it does in ensureMesh().
    const std::vector<Color>& c = mesh.colors;
    if (c.empty()) return true;
    auto colour = [&](uint32_t i) { return i < c.size() ? c[i] : Color::white(); };
    // Steps through whole triangles: with 7 indices t takes 0 and 3, and the single index left
    // over is ignored.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        Color a = colour(indices[t]);
        if (!(colour(indices[t + 1]) == a) || !(colour(indices[t + 2]) == a)) return false;
    }
    return true;
}

// Size and format describe the storage already allocated, so that ensureTexture() can tell whether
// new pixels fit into it.
struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    GLenum format = 0;
};

// An off-screen framebuffer that owns its colour and depth renderbuffers. A samples value of 0
// means single-sampled, and an fbo of 0 means that the target does not exist.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
};

// The vertex layout sent to the GPU: 12 + 12 + 8 + 4 = 36 bytes, with members at offsets 0, 12, 24
// and 32. The attribute setup in ensureMesh() repeats these offsets by hand, so the two must be
// changed together.
struct PackedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

// Clamps first because converting an out-of-range float to uint8_t is undefined. Adding 0.5 rounds
// to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, which truncates to 255.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// Returns a shader object that the caller must delete, or 0 with the compiler's message in log.
// The failed object is deleted here, after its message has been read; messages beyond 2047
// characters are cut.
GLuint compile(GLenum type, const std::string& src, std::string& log) {
    GLuint s = gl::CreateShader(type);
    const char* p = src.c_str();
    gl::ShaderSource(s, 1, &p, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {0};
        gl::GetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

// Draws frames through the loaded GL functions and mirrors meshes, textures and shader variants in
// caches keyed by id or variant. It relies on its own records of bound programs and textures to
// skip redundant calls, so other code that changes those bindings on the same context would make
// the records stale. The context has to be current for construction, for each drawing call and for
// destruction.
class GlRenderer final : public Renderer {
  public:
    // Reads the limits of the context and creates the objects that do not depend on content.
    // Render targets, the shadow map and shader programs are created on first use instead.
    explicit GlRenderer(bool gles) : gles_(gles) {
        GpuResources::setTracking(true);
        gl::GetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
        gl::GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer_);
        GLint dims[2] = {0, 0};
        gl::GetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
        // The viewport limit is given separately for width and height; the smaller one is kept as
        // a single bound for both sides.
        maxViewport_ = std::min(dims[0], dims[1]);
        // Core profiles refuse to draw without a bound vertex array, even when the shader reads no
        // attributes. This one has none enabled and serves the sky.
        gl::GenVertexArrays(1, &emptyVao_);
        gl::GenVertexArrays(1, &vao2d_);
        gl::GenBuffers(1, &vbo2d_);
        gl::BindVertexArray(vao2d_);
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo2d_);
        // Position, texture coordinate and colour as floats at byte offsets 0, 8 and 16. The
        // vertex array remembers the buffer and this layout, so drawBatch() only has to refill the
        // buffer.
        const GLsizei stride = sizeof(Vertex2D);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
        gl::BindVertexArray(0);
    }

    // Frees the GL objects while the context is still needed; the C++ members themselves hold only
    // names and would not release anything on their own.
    ~GlRenderer() override {
        for (auto& [k, p] : programs_)
            if (p.id) gl::DeleteProgram(p.id);
        for (auto& [id, m] : meshes_) deleteMesh(m);
        for (auto& [id, t] : textures_) gl::DeleteTextures(1, &t.id);
        deleteTarget(msaa_);
        deleteTarget(resolve_);
        deleteTarget(capture_);
        deleteTarget(captureMsaa_);
        deleteTarget(scaled_);
        if (shadowFbo_) gl::DeleteFramebuffers(1, &shadowFbo_);
        if (shadowTex_) gl::DeleteTextures(1, &shadowTex_);
        gl::DeleteVertexArrays(1, &emptyVao_);
        gl::DeleteVertexArrays(1, &vao2d_);
        gl::DeleteBuffers(1, &vbo2d_);
        GpuResources::setTracking(false);
    }

    bool isNull() const override { return false; }
    const char* name() const override { return gles_ ? "opengles3" : "opengl3"; }
    RenderStats stats() const override { return stats_; }

    // The overlays are callbacks that fill a batch while the frame is drawn, on top of the
    // finished scene and at full window resolution even when the scene is scaled down.
    void render(const SceneFrame& frame, const std::vector<OverlayFn>& overlays, int width,
                int height) override {
        renderScene(frame, width, height);
        drawOverlays(overlays, 0, std::max(1, width), std::max(1, height), 1);
        // Comes after the overlays because they may compile the 2D program, and the compiler
        // should be released once for the whole frame.
        releaseCompiler();
    }

    // Like render(), but the overlay batches are already filled by the caller and are only read
    // here, in list order, so later ones cover earlier ones.
    void renderFilled(const SceneFrame& frame, const std::vector<Batch2D>& overlays, int width,
                      int height) override {
        renderScene(frame, width, height);
        width = std::max(1, width), height = std::max(1, height);
        if (!overlays.empty()) {
            gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
            // A camera with a partial viewport may have left a smaller one set, so the full window
            // is restored before the overlays.
            gl::Viewport(0, 0, width, height);
            for (const Batch2D& b : overlays) drawBatch(b, width, height);
        }
        releaseCompiler();
    }

    void setSceneScale(float scale) override {
        // Values outside 0.25 to 1 are clamped, and infinity or NaN becomes 1. NaN has to be
        // caught before the clamp, whose comparisons would let it through.
        sceneScale_ = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
    }
    float sceneScale() const override { return sceneScale_; }

    // The camera passes into the window's framebuffer (through the multisampled target).
    void renderScene(const SceneFrame& frame, int width, int height) {
        // The counters restart with each window frame; the overlays drawn after this function add
        // to the same totals.
        stats_ = {};
        // Runs before drawing so that the caches have dropped released ids before the passes look
        // up meshes and textures.
        drainReleased();
        width = std::max(1, width), height = std::max(1, height);
        // Four samples are used or none: quality 0 turns multisampling off, and so does a context
        // that offers fewer than four.
        bool msaa = frame.quality >= 1 && maxSamples_ >= 4;
        // Rounded to nearest and kept at 1 or more. At scale 0.5 a 1280 x 720 window gives 640 x
        // 360, and a 1 pixel wide one stays at 1.
        const int sw = std::max(1, static_cast<int>(std::lround(width * sceneScale_)));
        const int sh = std::max(1, static_cast<int>(std::lround(height * sceneScale_)));
        // If rounding leaves the size unchanged, or the scaled target cannot be made, control
        // falls through to drawing at full size.
        if ((sw < width || sh < height) && renderScaledScene(frame, msaa, sw, sh, width, height)) {
            lastWidth_ = width, lastHeight_ = height;
            return;
        }
        // When the multisampled target cannot be created the frame is drawn straight into the
        // window instead of being lost.
        if (msaa && ensureTarget(msaa_, width, height, 4)) {
            renderPasses(frame, msaa_.fbo, width, height);
            // OpenGL ES resolves samples only into a buffer of the same format, which the
            // window's may not be: resolve off screen first, then copy.
            if (gles_ && ensureTarget(resolve_, width, height, 0)) {
                blit(msaa_.fbo, resolve_.fbo, width, height);
                blit(resolve_.fbo, 0, width, height);
            } else {
                blit(msaa_.fbo, 0, width, height);
            }
        } else {
            renderPasses(frame, 0, width, height);
        }
        // Recorded for readFrame(), which has no other way to know the size of the last window
        // frame.
        lastWidth_ = width, lastHeight_ = height;
    }

    // The passes at sw x sh off screen (resolved when multisampled), stretched over the
    // window's framebuffer; false when no target could be made.
    bool renderScaledScene(const SceneFrame& frame, bool msaa, int sw, int sh, int width,
                           int height) {
        // The plain target is needed in both cases below, so it is made first; false is returned
        // before anything is drawn, and the caller can still render the frame in full.
        if (!ensureTarget(scaled_, sw, sh, 0)) return false;
        if (msaa && ensureTarget(msaa_, sw, sh, 4)) {
            renderPasses(frame, msaa_.fbo, sw, sh);
            // Resolved at equal size first, because GL does not allow a blit from a multisampled
            // buffer to change the size. Both targets are RGBA8, which also meets the matching
            // format rule of OpenGL ES.
            blit(msaa_.fbo, scaled_.fbo, sw, sh);
        } else {
            renderPasses(frame, scaled_.fbo, sw, sh);
        }
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, scaled_.fbo);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Linear filtering smooths the enlargement. Only colour is copied, so the window's depth
        // buffer does not receive the scene's depth.
        gl::BlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }

    // Draws the frame again off screen at factor times the given size and writes it as a PNG,
    // leaving the window's picture alone. It returns false with a message in error, if given, when
    // the size exceeds the limits, the target cannot be made or the file cannot be written.
    bool capturePng(const SceneFrame& frame, const std::vector<OverlayFn>& overlays, int width,
                    int height, int factor, const std::string& path, std::string* error) override {
        drainReleased();
        factor = std::max(1, factor);
        width = std::max(1, width), height = std::max(1, height);
        int w = width * factor, h = height * factor;
        // A side must fit both limits: one bounds the storage, the other the viewport. At factor 4
        // a 1920 x 1080 frame needs 7680 x 4320, so a limit of 4096 refuses it.
        int limit = std::min(maxRenderbuffer_, maxViewport_);
        if (w > limit || h > limit) {
            if (error)
                *error = "capture of " + std::to_string(w) + "x" + std::to_string(h) +
                         " exceeds the largest target (" + std::to_string(limit) + ")";
            return false;
        }
        // This single-sampled target is needed even with multisampling, since pixels cannot be
        // read directly from a multisampled framebuffer.
        if (!ensureTarget(capture_, w, h, 0)) {
            if (error) *error = "cannot create a capture target";
            return false;
        }
        // Multisampling at the normal size; an enlarged capture is already supersampled.
        bool msaa = frame.quality >= 1 && factor == 1 && maxSamples_ >= 4;
        if (msaa && ensureTarget(captureMsaa_, w, h, 4)) {
            renderPasses(frame, captureMsaa_.fbo, w, h);
            blit(captureMsaa_.fbo, capture_.fbo, w, h);
        } else {
            renderPasses(frame, capture_.fbo, w, h);
        }
        // The overlays keep their layout and gain detail: at factor 2 a 1280 x 720 overlay is laid
        // out in 1280 x 720 units and rasterised over 2560 x 1440 pixels.
        drawOverlays(overlays, capture_.fbo, w, h, static_cast<float>(factor));
        releaseCompiler();
        // The cast makes the product size_t before it can overflow int: 32768 x 32768 x 4 is
        // already 2 to the power 32.
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, capture_.fbo);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        // Large targets are not kept between captures.
        if (factor > 1) deleteTarget(capture_);
        deleteTarget(captureMsaa_);
        if (!writePng(path, pixels.data(), w, h)) {
            if (error) *error = "cannot write " + path;
            return false;
        }
        return true;
    }

    // Copies the window's framebuffer at the size of the last rendered frame into rgba, four bytes
    // per pixel. Following glReadPixels, the first row is the bottom one. Before the first frame
    // the size is 0 and the result is false.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) override {
        width = lastWidth_, height = lastHeight_;
        if (width <= 0 || height <= 0) return false;
        rgba.resize(static_cast<size_t>(width) * height * 4);
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return gl::GetError() == GL_NO_ERROR;
    }

  private:
    // ---- resources -------------------------------------------------------------------------

    // The GLSL compiler's built-in function library (several MiB in Mesa) stays allocated
    // after a compile until it is released; a frame that compiled variants lets it go once at
    // its end, and a later new variant builds it again.
    void releaseCompiler() {
        if (!compiledThisFrame_) return;
        compiledThisFrame_ = false;
        gl::ReleaseShaderCompiler();
    }

    // Deletes the GL copies of the meshes and textures whose ids were reported as released. An id
    // that is not in the cache was not uploaded here and is passed over.
    void drainReleased() {
        for (uint64_t id : GpuResources::takeReleased(GpuResourceKind::Mesh)) {
            auto it = meshes_.find(id);
            if (it != meshes_.end()) {
                deleteMesh(it->second);
                meshes_.erase(it);
            }
        }
        for (uint64_t id : GpuResources::takeReleased(GpuResourceKind::Texture)) {
            auto it = textures_.find(id);
            if (it != textures_.end()) {
                gl::DeleteTextures(1, &it->second.id);
                textures_.erase(it);
            }
        }
    }

    static void deleteMesh(GpuMesh& m) {
        if (m.vao) gl::DeleteVertexArrays(1, &m.vao);
        if (m.vbo) gl::DeleteBuffers(1, &m.vbo);
        if (m.ibo) gl::DeleteBuffers(1, &m.ibo);
        // Zeroes the names so that a second call does nothing and ensureMesh() would generate new
        // objects.
        m = {};
    }

    // Returns the GPU copy of a mesh, uploading it when it is new or its version has changed. The
    // reference stays valid while other meshes are added, because unordered_map does not move its
    // elements; erasing the entry ends it.
    GpuMesh& ensureMesh(const Mesh& mesh) {
        GpuMesh& g = meshes_[mesh.id()];
        if (g.vao && g.version == mesh.version()) return g;
        if (!g.vao) {
            gl::GenVertexArrays(1, &g.vao);
            gl::GenBuffers(1, &g.vbo);
            gl::GenBuffers(1, &g.ibo);
        }
        // The position list sets the vertex count. Shorter normal, texture coordinate or colour
        // lists are filled up with an upward normal, zero and white, so partial meshes still
        // upload.
        std::vector<PackedVertex> v(mesh.positions.size());
        for (size_t i = 0; i < v.size(); ++i) {
            Vec3 p = mesh.positions[i];
            Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3{0, 1, 0};
            Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
            Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
            v[i] = {{p.x, p.y, p.z},
                    {n.x, n.y, n.z},
                    {uv.x, uv.y},
                    {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}};
        }
        // Indices past the vertex list would read outside the buffer: they are dropped.
        std::vector<uint32_t> idx;
        // Points at the mesh's own list, and at a copy only if a bad index turns up. In the copy a
        // bad index becomes 0 and keeps its place, because removing it would shift the ranges of
        // later submeshes: with 4 vertices, 0 1 9 becomes 0 1 0.
        const std::vector<uint32_t>* indices = &mesh.indices;
        for (uint32_t i : mesh.indices) {
            if (i >= v.size()) {
                idx.reserve(mesh.indices.size());
                for (uint32_t j : mesh.indices) idx.push_back(j < v.size() ? j : 0);
                indices = &idx;
                break;
            }
        }
        // The vertex array must be bound before the index buffer, since that binding is stored in
        // it. The vertex buffer is captured by the glVertexAttribPointer calls below instead.
        gl::BindVertexArray(g.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(PackedVertex)),
                       v.data(), GL_STATIC_DRAW);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(indices->size() * sizeof(uint32_t)), indices->data(),
                       GL_STATIC_DRAW);
        const GLsizei stride = sizeof(PackedVertex);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
        gl::EnableVertexAttribArray(3);
        // GL_TRUE maps the bytes 0 to 255 onto 0 to 1, so the shader sees the same colour range as
        // before packing.
        gl::VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                reinterpret_cast<void*>(32));
        // Unbinds the vertex array so that a later index buffer binding cannot alter this mesh.
        gl::BindVertexArray(0);
        g.version = mesh.version();
        // Uses the list that was uploaded, with replaced indices, so the answer matches the
        // triangles that are drawn.
        g.flatColours = trianglesHaveFlatColours(mesh, *indices);
        return g;
    }

    // Returns the GL name for a texture, uploading its pixels if it is new or its version changed.
    // The upload binds it on the active unit, which must be unit 0; bindTexture() keeps that true.
    GLuint ensureTexture(const Texture& t) {
        GpuTexture& g = textures_[t.id()];
        if (g.id && g.version == t.version()) return g.id;
        if (!g.id) gl::GenTextures(1, &g.id);
        gl::BindTexture(GL_TEXTURE_2D, g.id);
        // Rows are packed without padding. With the default alignment of 4, a one-byte-per-pixel
        // texture 5 wide would be read as if its rows were 8 bytes apart.
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        bool alpha = t.format() == TextureFormat::Alpha8;
        const uint8_t* pixels = t.pixels();
#if defined(__EMSCRIPTEN__)
        // WebGL has no swizzles: coverage is widened to white RGBA for the upload.
        std::vector<uint8_t> widened;
        if (alpha) {
            size_t count = static_cast<size_t>(t.width()) * t.height();
            widened.assign(count * 4, 255);
            for (size_t i = 0; i < count; ++i) widened[i * 4 + 3] = pixels[i];
            pixels = widened.data();
            alpha = false;
        }
#endif
        GLenum format = alpha ? GL_RED : GL_RGBA;
        // Matching storage is refilled in place; a change in either side or in the format needs a
        // new allocation. A fresh entry has size and format 0 and so allocates.
        bool sameStorage = g.width == t.width() && g.height == t.height() && g.format == format;
        if (sameStorage) {
            gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), format,
                              GL_UNSIGNED_BYTE, pixels);
        } else {
            gl::TexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t.width(), t.height(), 0,
                           format, GL_UNSIGNED_BYTE, pixels);
            g.width = t.width(), g.height = t.height(), g.format = format;
#if !defined(__EMSCRIPTEN__)
            // One byte of coverage samples as white with that alpha, as RGBA would.
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, alpha ? GL_ONE : GL_RED);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, alpha ? GL_ONE : GL_GREEN);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, alpha ? GL_ONE : GL_BLUE);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, alpha ? GL_RED : GL_ALPHA);
#endif
        }
        GLint mag = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        // Magnification has no mipmapped mode in GL, so Trilinear only changes this minifying
        // filter.
        GLint min = t.filterMode == FilterMode::Point       ? GL_NEAREST
                    : t.filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                            : GL_LINEAR;
        // Runs after the upload because the smaller levels are computed from level 0. Without them
        // a mipmapped filter would leave the texture incomplete.
        if (t.filterMode == FilterMode::Trilinear) gl::GenerateMipmap(GL_TEXTURE_2D);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        GLint wrap = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.version = t.version();
        // The GPU holds the pixels now; one that can draw them again lets its copy go.
        t.releasePixels();
        return g.id;
    }

    // Also accepts a target that was never made or only partly made, as each name is checked. The
    // reset makes the next ensureTarget() start from nothing.
    void deleteTarget(Target& t) {
        if (t.fbo) gl::DeleteFramebuffers(1, &t.fbo);
        if (t.color) gl::DeleteRenderbuffers(1, &t.color);
        if (t.depth) gl::DeleteRenderbuffers(1, &t.depth);
        t = {};
    }

    // Makes t a complete framebuffer of exactly this size and sample count, reusing it when it
    // already matches. On failure t is left empty and false is returned. On creation it ends with
    // framebuffer 0 bound, so callers bind their target afterwards.
    bool ensureTarget(Target& t, int w, int h, int samples) {
        if (t.fbo && t.width == w && t.height == h && t.samples == samples) return true;
        deleteTarget(t);
        gl::GenFramebuffers(1, &t.fbo);
        gl::GenRenderbuffers(1, &t.color);
        gl::GenRenderbuffers(1, &t.depth);
        gl::BindRenderbuffer(GL_RENDERBUFFER, t.color);
        if (samples > 0)
            gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        else
            gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        gl::BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        // Depth only: nothing draws with a stencil.
        if (samples > 0)
            gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w,
                                               h);
        else
            gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        gl::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Log::warning("render: off-screen target " + std::to_string(w) + "x" +
                         std::to_string(h) + " is not complete");
            deleteTarget(t);
            return false;
        }
        // Stored only after the completeness check, so that the early return at the top matches
        // finished targets only.
        t.width = w, t.height = h, t.samples = samples;
        return true;
    }

    // Copies colour between framebuffers at equal size, resolving the samples if the source has
    // them, and leaves the destination bound for drawing and reading.
    void blit(GLuint from, GLuint to, int w, int h) {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, from);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        gl::BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl::BindFramebuffer(GL_FRAMEBUFFER, to);
    }

    // Creates the depth texture and its framebuffer on the first pass that needs shadows; later
    // calls return at once. The size is fixed, so it is not rebuilt when the window changes.
    bool ensureShadowMap() {
        if (shadowFbo_) return true;
        gl::GenTextures(1, &shadowTex_);
        gl::BindTexture(GL_TEXTURE_2D, shadowTex_);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                       GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Comparison mode makes a lookup return how the reference depth compares with the stored
        // one, 1 meaning less or equal, instead of the depth itself.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl::GenFramebuffers(1, &shadowFbo_);
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        // The framebuffer has no colour attachment, so colour output and reading are switched off
        // for it.
        GLenum none = GL_NONE;
        gl::DrawBuffers(1, &none);
        gl::ReadBuffer(GL_NONE);
        bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Log::warning("render: shadow map target is not complete; shadows are off");
            gl::DeleteFramebuffers(1, &shadowFbo_);
            gl::DeleteTextures(1, &shadowTex_);
            shadowFbo_ = shadowTex_ = 0;
            // Remembered for the life of the renderer: renderPasses() tests it before calling
            // here, so the creation and the warning are not repeated for each pass.
            shadowsBroken_ = true;
        }
        return ok;
    }

    // ---- programs --------------------------------------------------------------------------

    Program* program(ProgramKind kind, uint32_t bits) {
        // For example the curved Shadow variant is (1 << 16) | 4 = 65540, the number that a
        // compile error reports.
        uint32_t key = (static_cast<uint32_t>(kind) << 16) | bits;
        auto it = programs_.find(key);
        if (it != programs_.end()) return it->second.failed ? nullptr : &it->second;
        Program& p = programs_[key];
        std::string defines;
        auto def = [&](const char* name, bool on) {
            // Each name is defined as 1 or 0 rather than left out, so shaders can test it with
            // #if.
            defines += std::string("#define ") + name + (on ? " 1\n" : " 0\n");
        };
        def("LIT", bits & kLit);
        def("PER_PIXEL", bits & kPerPixel);
        def("CURVED", bits & kCurved);
        def("TEXTURED", bits & kTextured);
        def("SHADOWS", bits & kShadows);
        def("HDR", bits & kHdr);
        def("TRANSPARENT", bits & kTransparent);
        def("VERTEX_SHADED", bits & kVertexShaded);
        const char* vs = nullptr;
        const char* fs = nullptr;
        switch (kind) {
            case ProgramKind::Scene:
                vs = glsl::kSceneVertex, fs = glsl::kSceneFragment;
                break;
            case ProgramKind::Shadow:
                vs = glsl::kShadowVertex, fs = glsl::kShadowFragment;
                break;
            case ProgramKind::Sky:
                vs = glsl::kSkyVertex, fs = glsl::kSkyFragment;
                break;
            case ProgramKind::Batch2D:
                vs = glsl::k2dVertex, fs = glsl::k2dFragment;
                break;
        }
        std::string log;
        // Set before compiling, so a variant that fails also leads to the compiler being released
        // at the end of the frame.
        compiledThisFrame_ = true;
        GLuint v = compile(GL_VERTEX_SHADER, glsl::shaderHeader(gles_, false) + defines + vs, log);
        GLuint f =
            v ? compile(GL_FRAGMENT_SHADER, glsl::shaderHeader(gles_, true) + defines + fs, log)
              : 0;
        if (!v || !f) {
            Log::error("render: shader variant " + std::to_string(key) +
                       " does not compile: " + log);
            if (v) gl::DeleteShader(v);
            p.failed = true;
            return nullptr;
        }
        p.id = gl::CreateProgram();
        gl::AttachShader(p.id, v);
        gl::AttachShader(p.id, f);
        gl::LinkProgram(p.id);
        // An attached shader is only marked for deletion and goes when its program is deleted, so
        // nothing has to keep v and f.
        gl::DeleteShader(v);
        gl::DeleteShader(f);
        GLint ok = 0;
        gl::GetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buf[2048] = {0};
            gl::GetProgramInfoLog(p.id, sizeof buf, nullptr, buf);
            Log::error(std::string("render: shader variant does not link: ") + buf);
            gl::DeleteProgram(p.id);
            p.id = 0;
            p.failed = true;
            return nullptr;
        }
        auto loc = [&](const char* n) { return gl::GetUniformLocation(p.id, n); };
        p.model = loc("u_model"), p.normalMatrix = loc("u_normalMatrix");
        p.viewProj = loc("u_viewProj"), p.camPos = loc("u_camPos"), p.camRight = loc("u_camRight");
        p.camUp = loc("u_camUp"), p.camFwd = loc("u_camFwd"), p.lightDir = loc("u_lightDir");
        p.lightColor = loc("u_lightColor"), p.ambient = loc("u_ambient");
        p.shadowMatrix = loc("u_shadowMatrix"), p.shadowStrength = loc("u_shadowStrength");
        p.shadowTexel = loc("u_shadowTexel"), p.lightViewProj = loc("u_lightViewProj");
        p.invViewProj = loc("u_invViewProj"), p.proj = loc("u_proj"), p.texture = loc("u_texture");
        p.mainTex = loc("_MainTex"), p.shadowMap = loc("u_shadowMap");
        // Uniforms named "_..." take material, then global, then default values.
        GLint count = 0;
        gl::GetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
        for (GLint i = 0; i < count; ++i) {
            char name[128] = {0};
            GLint size = 0;
            GLenum type = 0;
            gl::GetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type,
                                 name);
            // Arrays and names without a leading underscore are left out here. The type test below
            // also drops samplers such as _MainTex, which are set as texture units instead of
            // property values.
            if (name[0] != '_' || size != 1) continue;
            if (type != GL_FLOAT && type != GL_FLOAT_VEC2 && type != GL_FLOAT_VEC3 &&
                type != GL_FLOAT_VEC4)
                continue;
            p.props.push_back(
                {Shader::propertyToID(name), gl::GetUniformLocation(p.id, name), type});
        }
        // glUniform acts on the program in use, so it is bound before its samplers are set. Colour
        // textures take unit 0 and the shadow map unit 1, once for the life of the program.
        gl::UseProgram(p.id);
        if (p.mainTex >= 0) gl::Uniform1i(p.mainTex, 0);
        if (p.texture >= 0) gl::Uniform1i(p.texture, 0);
        if (p.shadowMap >= 0) gl::Uniform1i(p.shadowMap, 1);
        // Keeps use() in step with the direct glUseProgram call above.
        currentProgram_ = p.id;
        return &p;
    }

    // Binds a program only when it differs from the current one. Direct glUseProgram calls
    // elsewhere must update currentProgram_ as well, or a needed switch would be skipped.
    void use(const Program& p) {
        if (currentProgram_ != p.id) {
            gl::UseProgram(p.id);
            currentProgram_ = p.id;
        }
    }

    static void setVec3(GLint loc, Vec3 v) {
        if (loc >= 0) gl::Uniform3f(loc, v.x, v.y, v.z);
    }
    static void setMat(GLint loc, const Mat4& m) {
        if (loc >= 0) gl::UniformMatrix4fv(loc, 1, GL_FALSE, m.m);
    }

    // Uploads each property uniform of the program in use, taking the material's value, then the
    // global one, then the default. A null material starts at the globals. Writing a value even
    // when nothing sets the property keeps the previous material's value from staying in the
    // program.
    void setProps(const Program& p, const Material* m) {
        for (const PropUniform& u : p.props) {
            const Vec4* mv = m ? m->findVector(u.id) : nullptr;
            Vec4 v;
            if (mv) {
                v = *mv;
            } else {
                bool found = false;
                v = Shader::globalById(u.id, &found);
                if (!found) v = defaultPropertyValue(u.id);
            }
            switch (u.type) {
                case GL_FLOAT:
                    gl::Uniform1f(u.location, v.x);
                    break;
                case GL_FLOAT_VEC2:
                    gl::Uniform2f(u.location, v.x, v.y);
                    break;
                case GL_FLOAT_VEC3:
                    gl::Uniform3f(u.location, v.x, v.y, v.z);
                    break;
                default:
                    gl::Uniform4f(u.location, v.x, v.y, v.z, v.w);
                    break;
            }
        }
    }

    // Binds a texture to unit 0 or 1 unless the record says it is already there. The record starts
    // at 0xFFFFFFFF for unknown and not at 0, because 0 is a real request to unbind.
    void bindTexture(int unit, GLuint id) {
        if (boundTex_[unit] == id) return;
        gl::ActiveTexture(GL_TEXTURE0 + unit);
        gl::BindTexture(GL_TEXTURE_2D, id);
        boundTex_[unit] = id;
        // Unit 0 is made active again because ensureTexture() binds on whichever unit is active,
        // and would otherwise replace the shadow map.
        if (unit != 0) {
            gl::ActiveTexture(GL_TEXTURE0);
        }
    }

    // ---- scene -----------------------------------------------------------------------------

    struct PassContext {
        // What the draws of one camera pass share. The pointers refer to the caller's frame, so a
        // context must not outlive renderPasses().
        const SceneFrame* frame;
        const CameraPass* pass;
        Mat4 viewProj;
        bool shadows;
        bool hdr;
        int cull;  // current face culling: 0 none, 1 front, 2 back
    };

    // Changes the culling state only when the mode differs. A context starts at -1, so its first
    // call sets GL explicitly whatever the previous pass left.
    void setCull(PassContext& ctx, int mode) {
        if (ctx.cull == mode) return;
        if (mode == 0) {
            gl::Disable(GL_CULL_FACE);
        } else {
            // Culling is off or unknown at 0 and -1. Between modes 1 and 2 it is already on and
            // only the face changes.
            if (ctx.cull <= 0) gl::Enable(GL_CULL_FACE);
            gl::CullFace(mode == 1 ? GL_FRONT : GL_BACK);
        }
        ctx.cull = mode;
    }

    // Draws the frame's camera passes in order into one framebuffer. With no passes it clears to
    // opaque black, so the target does not keep old content.
    void renderPasses(const SceneFrame& frame, GLuint fbo, int w, int h) {
        // Fresh GL state for each target: a texture may have been re-created since.
        boundTex_[0] = boundTex_[1] = 0xFFFFFFFFu;
        gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (frame.passes.empty()) {
            gl::Viewport(0, 0, w, h);
            gl::ClearColor(0, 0, 0, 1);
            gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            return;
        }
        for (const CameraPass& pass : frame.passes) {
            // Advanced before the shadow map so that both the shadow and the scene programs see a
            // new number and upload this pass's values.
            ++passSerial_;
            ++stats_.passes;
            // ensureShadowMap() stands last, so the map is created only if the pass really casts
            // shadows and an earlier attempt has not failed.
            bool shadows = pass.shadows && frame.hasLight && !pass.shadowCasters.empty() &&
                           !shadowsBroken_ && ensureShadowMap();
            if (shadows) renderShadowMap(frame, pass);
            // Building or drawing the shadow map binds another framebuffer, so the target is bound
            // again.
            gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
            const ScreenRect& vr = pass.camera.viewport;
            // Both edges are rounded the same way, and the size is taken from their difference. On
            // a 1001 pixel target, a left half ends at 500 and a right half runs from 500 to 1001,
            // with no gap or overlap.
            int x0 = static_cast<int>(std::floor(std::clamp(vr.x, 0.f, 1.f) * w));
            int y0 = static_cast<int>(std::floor(std::clamp(vr.y, 0.f, 1.f) * h));
            int x1 = static_cast<int>(std::floor(std::clamp(vr.x + vr.width, 0.f, 1.f) * w));
            int y1 = static_cast<int>(std::floor(std::clamp(vr.y + vr.height, 0.f, 1.f) * h));
            // A camera whose area is empty after clamping draws nothing; it also avoids a division
            // by zero in the aspect ratio.
            if (x1 <= x0 || y1 <= y0) continue;
            gl::Viewport(x0, y0, x1 - x0, y1 - y0);
            // glClear ignores the viewport, so the scissor confines it to this camera's area and
            // keeps what other cameras drew.
            gl::Enable(GL_SCISSOR_TEST);
            gl::Scissor(x0, y0, x1 - x0, y1 - y0);
            // Clearing respects the write masks, so they are opened first or the clear would have
            // no effect on depth or colour.
            gl::DepthMask(GL_TRUE);
            gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            GLbitfield clear = 0;
            switch (pass.camera.clearFlags) {
                case CameraClearFlags::Skybox:
                case CameraClearFlags::SolidColor:
                    clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
                    break;
                case CameraClearFlags::Depth:
                    clear = GL_DEPTH_BUFFER_BIT;
                    break;
                case CameraClearFlags::Nothing:
                    break;
            }
            const Color& bg = pass.camera.backgroundColor;
            gl::ClearColor(bg.r, bg.g, bg.b, 1);
            if (clear) gl::Clear(clear);
            gl::Disable(GL_SCISSOR_TEST);

            // Taken from the camera's own pixels: the left half of a 1920 x 1080 target gives 960
            // / 1080, about 0.89.
            float aspect = static_cast<float>(x1 - x0) / static_cast<float>(y1 - y0);
            PassContext ctx{&frame,
                            &pass,
                            pass.camera.projectionMatrix(aspect) * pass.camera.viewMatrix(),
                            shadows,
                            pass.camera.allowHDR && frame.quality >= 1,
                            -1};
            gl::Enable(GL_DEPTH_TEST);
            gl::DepthFunc(GL_LEQUAL);
            gl::Disable(GL_BLEND);
            // Triangles that run clockwise on screen count as front faces, the reverse of the GL
            // default.
            gl::FrontFace(GL_CW);
            for (const DrawItem& item : pass.opaque) drawItem(ctx, item);
            // The sky goes after opaque objects so that only uncovered pixels are shaded.
            if (pass.sky) drawSky(ctx, *pass.sky);
            if (!pass.transparent.empty()) {
                gl::Enable(GL_BLEND);
                // Alpha is blended with its own factors so that an opaque target stays opaque: a
                // source alpha of 0.5 over 1 gives 0.5 + 1 x 0.5 = 1, where the colour factors
                // would give 0.75.
                gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                      GL_ONE_MINUS_SRC_ALPHA);
                // Transparent items are still tested against the opaque depth but do not write
                // their own, so they do not cut each other out. They are blended in the order of
                // the list.
                gl::DepthMask(GL_FALSE);
                for (const DrawItem& item : pass.transparent) drawItem(ctx, item);
                gl::DepthMask(GL_TRUE);
                gl::Disable(GL_BLEND);
            }
        }
        gl::BindVertexArray(0);
    }

    // Uploads the camera, light and shadow values once per program and pass. The program must
    // already be in use.
    void passUniforms(Program& p, const PassContext& ctx) {
        if (p.passSerial == passSerial_) return;
        p.passSerial = passSerial_;
        // Forces the material properties to be set again in the new pass, which also picks up
        // global values changed since the last one.
        p.lastMaterial = nullptr;
        const CameraData& cam = ctx.pass->camera;
        const SceneFrame& f = *ctx.frame;
        setMat(p.viewProj, ctx.viewProj);
        setVec3(p.camPos, cam.position);
        setVec3(p.camRight, cam.right());
        setVec3(p.camUp, cam.up());
        setVec3(p.camFwd, cam.forward());
        // Points from the surface toward the light, hence the minus sign. Without a light the
        // colour is black and the direction is a fixed unit vector.
        Vec3 toLight = f.hasLight ? -f.light.direction.normalized() : Vec3{0, 1, 0};
        Color lc = f.hasLight ? f.light.color * f.light.intensity : Color::black();
        setVec3(p.lightDir, toLight);
        setVec3(p.lightColor, {lc.r, lc.g, lc.b});
        const Color& amb = f.environment.ambient;
        setVec3(p.ambient, {amb.r, amb.g, amb.b});
        setMat(p.shadowMatrix, ctx.pass->shadowMatrix);
        if (p.shadowStrength >= 0) gl::Uniform1f(p.shadowStrength, f.light.shadowStrength);
        if (p.shadowTexel >= 0)
            gl::Uniform2f(p.shadowTexel, 1.0f / kShadowMapSize, 1.0f / kShadowMapSize);
    }

    // Draws one submesh: it uploads the mesh if needed, picks the shader variant from the
    // material, pass and mesh, sets what has changed since the program's last use and issues the
    // call. The frame's material and mesh pointers must not be null.
    void drawItem(PassContext& ctx, const DrawItem& item) {
        const Material& m = *item.material;
        auto tex = m.mainTexture();
        GpuMesh& g = ensureMesh(*item.mesh);
        uint32_t bits = 0;
        if (m.isLit()) {
            bits |= kLit;
            if (ctx.frame->quality >= 1) bits |= kPerPixel;
            if (ctx.shadows && item.receiveShadows) bits |= kShadows;
        }
        if (m.isCurved()) bits |= kCurved;
        if (tex) bits |= kTextured;
        if (ctx.hdr) bits |= kHdr;
        if (m.isTransparent()) bits |= kTransparent;
        // Light may be computed per vertex only if nothing varies inside a triangle apart from the
        // light. An untextured, flat-coloured lit material at quality 0 gets 1 + 128 = 129; with a
        // texture it gets 1 + 8 = 9 instead.
        if (!(bits & (kTextured | kPerPixel | kShadows)) && g.flatColours) bits |= kVertexShaded;
        Program* p = program(ProgramKind::Scene, bits);
        if (!p) return;
        use(*p);
        passUniforms(*p, ctx);
        // Consecutive items with the same unchanged material skip the property upload. The version
        // catches edits made to a material at the same address.
        if (p->lastMaterial != &m || p->lastMaterialVersion != m.version()) {
            setProps(*p, &m);
            p->lastMaterial = &m;
            p->lastMaterialVersion = m.version();
        }
        // The upload runs before bindTexture() compares, so if it bound this texture itself the
        // record is brought up to date here.
        if (tex) bindTexture(0, ensureTexture(*tex));
        if (bits & kShadows) bindTexture(1, shadowTex_);
        static const int cullId = Shader::propertyToID("_Cull");
        const Vec4* cullProp = m.findVector(cullId);
        // The property uses the numbering of setCull(): 0 none, 1 front, 2 back. Fractions are cut
        // off, other values are clamped, and a material without it culls back faces.
        setCull(ctx, cullProp ? std::clamp(static_cast<int>(cullProp->x), 0, 2) : 2);
        setMat(p->model, item.world);
        // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by
        // 2 must shrink a normal's x to one half. The inverse is skipped for variants that have no
        // use for it.
        if (p->normalMatrix >= 0) setMat(p->normalMatrix, item.world.inverse().transposed());
        SubMesh sm = item.mesh->subMesh(item.subMesh);
        // An empty range or one that ends past the index list is not drawn, which keeps GL from
        // reading outside the index buffer.
        if (sm.indexCount == 0 || sm.indexStart + sm.indexCount > item.mesh->indices.size()) return;
        gl::BindVertexArray(g.vao);
        // The last argument is a byte offset into the index buffer, at 4 bytes per index: a
        // submesh starting at index 36 begins at byte 144.
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(static_cast<uintptr_t>(sm.indexStart) * 4));
        ++stats_.drawCalls;
        stats_.triangles += sm.indexCount / 3;
    }

    // Fills the shadow map with the depth of the pass's casters as seen through its shadow matrix.
    // It changes the framebuffer, viewport, culling and depth function, which renderPasses() sets
    // again afterwards.
    void renderShadowMap(const SceneFrame& frame, const CameraPass& pass) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        gl::Viewport(0, 0, kShadowMapSize, kShadowMapSize);
        gl::DepthMask(GL_TRUE);
        // Covers the whole map because the scissor test is off at this point; were it left on, old
        // depth would remain outside the rectangle.
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        gl::Enable(GL_DEPTH_TEST);
        gl::DepthFunc(GL_LESS);
        gl::Disable(GL_CULL_FACE);
        gl::Disable(GL_BLEND);
        gl::Enable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth slightly away from the light, more on steep slopes, so that lit
        // surfaces do not shadow themselves through rounding.
        gl::PolygonOffset(1.5f, 3.0f);
        // The shadow map is bound as a texture in the main pass; unbind it while drawing into it.
        bindTexture(1, 0);
        for (const DrawItem& item : pass.shadowCasters) {
            bool curved = item.material->isCurved();
            // Only curvature selects a variant; casters with different materials otherwise share
            // one program.
            Program* p = program(ProgramKind::Shadow, curved ? uint32_t{kCurved} : 0u);
            if (!p) continue;
            use(*p);
            if (p->passSerial != passSerial_) {
                p->passSerial = passSerial_;
                setMat(p->lightViewProj, pass.shadowMatrix);
                // The viewing camera's position and axes are passed here, not the light's, the
                // same values that the scene variants receive, so curved meshes can be bent alike
                // in both passes.
                setVec3(p->camPos, pass.camera.position);
                setVec3(p->camRight, pass.camera.right());
                setVec3(p->camUp, pass.camera.up());
                setVec3(p->camFwd, pass.camera.forward());
                // No material is given, so the properties come from globals and defaults and need
                // uploading only once per pass.
                setProps(*p, nullptr);
            }
            setMat(p->model, item.world);
            GpuMesh& g = ensureMesh(*item.mesh);
            SubMesh sm = item.mesh->subMesh(item.subMesh);
            if (sm.indexCount == 0 || sm.indexStart + sm.indexCount > item.mesh->indices.size())
                continue;
            gl::BindVertexArray(g.vao);
            gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                             reinterpret_cast<void*>(static_cast<uintptr_t>(sm.indexStart) * 4));
            ++stats_.shadowDrawCalls;
        }
        gl::Disable(GL_POLYGON_OFFSET_FILL);
        (void)frame;
    }

    // Draws the sky over the pixels that no opaque object has covered, using the material's
    // texture if it has one. A sky whose shader failed is skipped, leaving the cleared background.
    void drawSky(PassContext& ctx, const Material& sky) {
        auto tex = sky.mainTexture();
        Program* p = program(ProgramKind::Sky, tex ? uint32_t{kTextured} : 0u);
        if (!p) return;
        use(*p);
        p->passSerial = 0;  // the sky program has no per-pass cache
        setMat(p->invViewProj, ctx.viewProj.inverse());
        setProps(*p, &sky);
        if (tex) bindTexture(0, ensureTexture(*tex));
        // The sky is depth-tested but must not write depth, or it could hide the transparent items
        // drawn after it.
        gl::DepthMask(GL_FALSE);
        setCull(ctx, 0);
        gl::BindVertexArray(emptyVao_);
        // Three vertices without buffers; the vertex shader has only the vertex index to place
        // them with.
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
        gl::DepthMask(GL_TRUE);
        ++stats_.drawCalls;
    }

    // ---- 2D --------------------------------------------------------------------------------

    void drawOverlays(const std::vector<OverlayFn>& overlays, GLuint fbo, int w, int h,
                      float scale) {
        if (overlays.empty()) return;
        gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl::Viewport(0, 0, w, h);
        for (const OverlayFn& fn : overlays) {
            if (!fn) continue;
            // The batch works in unscaled units, pixels divided by scale, and carries the scale
            // for converting its clip rectangles. It is one shared member, so each overlay is
            // drawn before the next one fills it.
            batch_.reset(w / scale, h / scale, scale);
            fn(batch_);
            drawBatch(batch_, w, h);
        }
    }

    // Uploads the batch's vertices once, then issues one draw per command in order. It draws into
    // whatever framebuffer and viewport the caller has set.
    void drawBatch(const Batch2D& b, int w, int h) {
        if (b.empty()) return;
        Program* p = program(ProgramKind::Batch2D, 0);
        if (!p) return;
        use(*p);
        setMat(p->proj, Mat4::orthographic(0, b.width(), 0, b.height(), -1, 1));
        // Overlays are painted in order over the scene, so depth and culling must not reject them.
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_CULL_FACE);
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::BindVertexArray(vao2d_);
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo2d_);
        // Reallocating the store with each batch lets the driver hand out new memory instead of
        // waiting for draws that still read the old contents.
        gl::BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(b.vertices().size() * sizeof(Vertex2D)),
                       b.vertices().data(), GL_STREAM_DRAW);
        // Marks unit 0 as unknown, so the first command binds its texture whatever was recorded
        // before.
        boundTex_[0] = 0xFFFFFFFFu;
        bool scissor = false;
        float s = b.pixelScale();
        for (const Batch2D::Command& c : b.commands()) {
            // The scissor is switched only when clipping starts or stops, while the rectangle is
            // set for each clipped command.
            if (c.clipped) {
                if (!scissor) gl::Enable(GL_SCISSOR_TEST);
                scissor = true;
                // Rounds outward so that partly covered edge pixels stay visible: at scale 1.5 a
                // clip from 1 to 4 becomes pixels 1 to 6. GL measures the rectangle from the
                // bottom left, and the y value is passed on without flipping.
                int x0 = static_cast<int>(std::floor(c.clip.x * s)),
                    y0 = static_cast<int>(std::floor(c.clip.y * s));
                int x1 = static_cast<int>(std::ceil((c.clip.x + c.clip.width) * s));
                int y1 = static_cast<int>(std::ceil((c.clip.y + c.clip.height) * s));
                // GL rejects a negative size, so an inverted clip becomes an empty rectangle and
                // the command draws nothing.
                gl::Scissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
            } else if (scissor) {
                gl::Disable(GL_SCISSOR_TEST);
                scissor = false;
            }
            bindTexture(0, ensureTexture(*c.texture));
            gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first),
                           static_cast<GLsizei>(c.count));
            ++stats_.batch2dCommands;
        }
        // A scissor left on would also crop the clears and blits of the next frame.
        if (scissor) gl::Disable(GL_SCISSOR_TEST);
        gl::Disable(GL_BLEND);
        gl::Enable(GL_DEPTH_TEST);
        gl::BindVertexArray(0);
        (void)w, (void)h;
    }

    bool gles_;
    // A sample limit of 0 keeps multisampling off if the query gives no answer.
    GLint maxSamples_ = 0, maxRenderbuffer_ = 4096, maxViewport_ = 4096;
    std::unordered_map<uint32_t, Program> programs_;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    // Created on demand by ensureTarget(). The first is shared by full-size and scaled frames, so
    // a change of scene scale rebuilds it; captures have their own and do not disturb the window's
    // targets.
    Target msaa_, resolve_, capture_, captureMsaa_, scaled_;
    float sceneScale_ = 1.0f;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    bool shadowsBroken_ = false;
    bool compiledThisFrame_ = false;
    GLuint emptyVao_ = 0, vao2d_ = 0, vbo2d_ = 0;
    GLuint currentProgram_ = 0;
    GLuint boundTex_[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    // Increases with each camera pass, in window frames and captures alike, so a program cannot
    // mistake an older pass's values for current ones.
    uint64_t passSerial_ = 0;
    Batch2D batch_;
    RenderStats stats_;
    int lastWidth_ = 0, lastHeight_ = 0;
};

}  // namespace

// Loads the GL functions, checks the version of the current context and creates the renderer. On
// failure it returns null and writes the reason to error if one is given. The order matters: no GL
// call is possible before the load succeeds.
std::unique_ptr<Renderer> createGlRenderer(GlProcLoader loader, std::string* error) {
    std::string missing;
    if (!loader || !gl::load(loader, &missing)) {
        if (error) *error = "OpenGL function missing: " + missing;
        return nullptr;
    }
    // glGetString returns null when no context is current, even though the function pointers may
    // have resolved.
    const char* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    if (!version) {
        if (error) *error = "no current OpenGL context";
        return nullptr;
    }
    // The ES version string begins with these nine characters, while a desktop one begins with the
    // number. The answer selects the version rule below and the shader header.
    bool gles = std::strncmp(version, "OpenGL ES", 9) == 0;
    // Contexts older than 3.0 do not know these two queries and leave the zeros in place, so the
    // test below refuses them.
    int major = 0, minor = 0;
    gl::GetIntegerv(GL_MAJOR_VERSION, &major);
    gl::GetIntegerv(GL_MINOR_VERSION, &minor);
    // On the desktop 3.2 is refused while 3.3 and 4.0 pass; the minor number counts only for major
    // version 3. For ES, 3.0 or later is enough.
    bool ok = gles ? major >= 3 : (major > 3 || (major == 3 && minor >= 3));
    if (!ok) {
        if (error)
            *error = std::string("OpenGL ") + (gles ? "ES 3.0" : "3.3") + " needed, got " + version;
        return nullptr;
    }
    return std::make_unique<GlRenderer>(gles);
}

}  // namespace eng
