// [SECTION] shaders
// [SECTION] GL objects
// [SECTION] 3D: culling, batching, instanced draws, blob shadows
// [SECTION] UI: shapes and text
#include "render/Renderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "render/DriverAllocations.h"
#include "render/Font.h"
#include "render/GlApi.h"
#include "render/Meshes.h"
#include "render/ShaderProgram.h"
#include "render/Window.h"

namespace mm {

namespace {

// [SECTION] shaders

// Lighting per vertex: the fragments, which a software rasteriser pays for most, only pass colour on.
// Shapes with flat faces take it flat from a face's last vertex, so it is not even interpolated.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform vec3 uAmbient;
SHADING out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 a = model[0].xyz;
    vec3 b = model[1].xyz;
    vec3 c = model[2].xyz;
    // The cofactor matrix turns normals as the inverse transpose does, up to a scale normalize removes.
    mat3 cofactor = mat3(cross(b, c), cross(c, a), cross(a, b));
    vec3 n = normalize(cofactor * aNormal) * sign(dot(a, cross(b, c)));
    float diffuse = max(dot(n, uToSun), 0.0);
    float skyLight = 0.8 + 0.2 * n.y;  // faces turned up catch a little more of the sky
    vColor = vec4(aColor.rgb * (uAmbient * skyLight + uSun * diffuse), aColor.a);
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

constexpr const char* kColorFragment = R"(
SHADING in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Lays a square flat in the x-z plane: aCorner runs from -1 to 1 per vertex, while aBlob and
// aStrength step once per instance. A blob at (5, 0, 3) with radius 2 puts corner (1, -1) at (7,
// 0, 1).
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aBlob;  // centre on the ground and radius
layout(location = 2) in float aStrength;
uniform mat4 uViewProjection;
out vec2 vLocal;
out float vStrength;
void main() {
    vLocal = aCorner;
    vStrength = aStrength;
    gl_Position = uViewProjection * vec4(aBlob.x + aCorner.x * aBlob.w, aBlob.y, aBlob.z + aCorner.y * aBlob.w, 1.0);
}
)";

// Full strength out to 0.3 of the radius, then a smooth fall to nothing at 1. The square's corners
// lie at about 1.41, so they stay clear and the blob looks round.
constexpr const char* kShadowFragment = R"(
in vec2 vLocal;
in float vStrength;
out vec4 fragColor;
void main() {
    float a = vStrength * (1.0 - smoothstep(0.3, 1.0, length(vLocal)));
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec3 aPosition;  // pixels, and depth for what the world may hide
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aExtra;
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vExtra;
void main() {
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    vExtra = aExtra;
    gl_Position = vec4(aPosition.xy / uScreen * 2.0 - 1.0, aPosition.z, 1.0);
}
)";

// Three programs share the UI's vertices, so each pixel runs only what its item needs: a software
// rasteriser runs every branch of one shader for every pixel.
// Shapes: vLocal is pixels from the centre, vShape = (half width, half height, corner radius, 0),
// vExtra = (fill amount, fill mode, outline width, 0).
// Glyphs: vLocal is the atlas position, vShape = (0, outline in field units, 0, 2), vExtra = outline colour.
// Pictures: as shapes, with vShape.w = 1 (3 for a silhouette) and vExtra.w the picture's cell.
// Output is premultiplied.
constexpr const char* kUiInputs = R"(
in vec2 vLocal;
flat in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vExtra;
out vec4 fragColor;
)";

// The glyph's edge is where the field is 0.5. fwidth tells how much the field changes across one
// pixel, so the soft edge stays about a pixel wide at any text size; the 1e-4 floor keeps
// smoothstep's two edges apart where the field is flat. The outline starts vShape.y further out
// and is weighted by 1 - fill, so it does not show beneath the glyph's own colour.
constexpr const char* kGlyphFragment = R"(
uniform sampler2D uFont;
void main() {
    float field = texture(uFont, vLocal).r;
    float w = max(fwidth(field) * 0.5, 1e-4);
    float fill = smoothstep(0.5 - w, 0.5 + w, field);
    float edge = 0.5 - vShape.y;
    float outer = smoothstep(edge - w, edge + w, field) * (1.0 - fill) * vExtra.a;
    fragColor = vec4(vColor.rgb * vColor.a * fill + vExtra.rgb * outer, vColor.a * fill + outer);
}
)";

// How much of the pixel the shape keeps: its rounded outline, and with CUT its border and its fill.
constexpr const char* kCoverage = R"(
const float kTurn = 6.2831853;
float Coverage() {
    vec2 h = vShape.xy;
    float r = min(vShape.z, min(h.x, h.y));
    vec2 q = abs(vLocal) - h + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = clamp(0.5 - d, 0.0, 1.0);
#ifdef CUT
    if (vExtra.z > 0.0) coverage *= clamp(0.5 + d + vExtra.z, 0.0, 1.0);
    int mode = int(vExtra.y + 0.5);
    float amount = vExtra.x;
    if (mode == 1) {
        float angle = atan(vLocal.x, vLocal.y);  // clockwise from 12 o'clock
        if (angle < 0.0) angle += kTurn;
        coverage *= angle < amount * kTurn ? 1.0 : 0.0;
    } else if (mode == 2) {
        coverage *= clamp(amount * 2.0 * h.x - (vLocal.x + h.x) + 0.5, 0.0, 1.0);
    } else if (mode == 3) {
        coverage *= clamp(amount * 2.0 * h.y - (vLocal.y + h.y) + 0.5, 0.0, 1.0);
    }
#endif
    return coverage;
}
)";

// Coverage scales colour and alpha together, which keeps the result premultiplied along the soft
// edge.
constexpr const char* kShapeFragment = R"(
void main() { fragColor = vec4(vColor.rgb, 1.0) * vColor.a * Coverage(); }
)";

constexpr const char* kPictureFragment = R"(
uniform sampler2D uPictures;
uniform float uPictureColumns;
void main() {
    vec2 h = vShape.xy;
    // The baked pictures hold premultiplied colour over a transparent background.
    vec2 cell = vec2(mod(vExtra.w, uPictureColumns), floor(vExtra.w / uPictureColumns));
    vec4 texel = texture(uPictures, (cell + clamp(vLocal / (2.0 * h) + 0.5, 0.0, 1.0)) / uPictureColumns);
    vec4 shown = vShape.w > 2.5 ? vec4(vColor.rgb, 1.0) * texel.a : texel * vec4(vColor.rgb, 1.0);
    fragColor = shown * vColor.a * Coverage();
}
)";

// A baked picture's smaller levels, each pixel the mean of the four it covers rounded as bytes
// ((a + b + c + d + 2) / 4). In a browser the GL runs in another process, where a read-back would
// wait for everything asked of it so far: there the GPU draws each level from the one above. In the
// game's own process a software driver would compile a shader for it: there they are made on the CPU
// from a read-back.
#ifdef __EMSCRIPTEN__
constexpr bool kHalveOnGpu = true;
#else
constexpr bool kHalveOnGpu = false;
#endif

// The GPU's: one triangle over the viewport, whatever the driver's filtering.
constexpr const char* kHalfVertex = R"(
void main() { gl_Position = vec4(vec2(gl_VertexID & 1, gl_VertexID >> 1) * 4.0 - 1.0, 0.0, 1.0); }
)";

constexpr const char* kHalfFragment = R"(
uniform sampler2D uPictures;
uniform vec3 uFrom;  // the level above: the corner to halve there, and the level
out vec4 fragColor;
void main() {
    ivec2 at = ivec2(uFrom.xy) + 2 * ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i)
        sum += floor(texelFetch(uPictures, at + ivec2(i & 1, i >> 1), int(uFrom.z)) * 255.0 + 0.5);
    fragColor = floor((sum + 2.0) / 4.0) / 255.0;
}
)";

// Which of the UI programs draws a quad: a software rasteriser runs every branch for every pixel,
// so shapes and pictures without a border or a partial fill skip that work.
enum class UiKind { Shape, CutShape, Glyph, Picture, CutPicture };
constexpr int kUiKinds = 5;

// Uploaded as raw bytes: SetInstanceAttributes reads the matrix as four Vec4 columns and then the
// colour as four floats, so a changed field needs a change there and in kMeshVertex.
struct Instance {
    Mat4 world;
    Color color;
};

// One shadow instance, read by kShadowVertex at locations 1 and 2; xyz is the centre and w the
// radius.
struct Blob {
    Vec4 centreAndRadius;
    float strength;
};

// Shape and extra are repeated on all six vertices of a quad. That takes the place of per-item
// uniforms, so neighbouring items of one kind can go out in a single draw.
struct UiVertex {
    Vec3 position;
    Vec2 local;
    Color color;
    Vec4 shape;
    Vec4 extra;
};

// The first three columns are the images of the unit axes, so their lengths are the scales along
// them. Scales of (1, 3, 2) give 3, which turns a bounding radius of 0.5 into 1.5, enough
// whichever way the item is rotated.
float MaxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// Planes of the view volume from a clip matrix, normals inward, each as (n, d) with |n| = 1.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
    // glm indexes by column first, so a row is gathered across the four columns. A point is in
    // view when -w <= x <= w, and likewise for y and z; -w <= x is the same as (row3 + row0) . p
    // >= 0, which makes each sum or difference of rows a plane.
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<Vec4, 6> planes{row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    // Dividing d along with the normal makes dot(n, p) + d a true distance, which DrawWorld
    // compares with radii.
    for (Vec4& p : planes)
        p /= glm::length(Vec3(p));
    return planes;
}

// A square RGBA8 image at half its size, each pixel the mean of the four it covers.
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& pixels, int side) {
    // `side` has to be even and `pixels` must hold side * side * 4 bytes; an odd last row and
    // column would be dropped.
    const size_t half = static_cast<size_t>(side) / 2, stride = static_cast<size_t>(side) * 4;
    std::vector<uint8_t> out(half * half * 4);
    uint8_t* to = out.data();
    for (size_t y = 0; y < half; ++y) {
        const uint8_t* low = pixels.data() + 2 * y * stride;
        const uint8_t* high = low + stride;
        for (size_t i = 0; i < half * 4; ++i) {
            // Skips two source pixels for each one written and keeps the channel. For i = 5, the
            // second pixel's green, it is 1 * 8 + 1 = 9, averaged with byte 13 and the same two
            // bytes a row further on. The + 2 rounds to nearest, and the sum is done in int, so it
            // cannot overflow a byte.
            const size_t from = i / 4 * 8 + i % 4;
            *to++ = static_cast<uint8_t>((low[from] + low[from + 4] + high[from] + high[from + 4] + 2) / 4);
        }
    }
    return out;
}

}  // namespace

// [SECTION] GL objects

struct Renderer::State {
    explicit State(const Window& w)
        : gl(w.Gl()),
          es(w.IsEs()),
          meshPrograms{gl, gl},
          shadowProgram(gl),
          uiPrograms{gl, gl, gl, gl, gl},
          halfProgram(gl) {}
    ~State() {
        gl.DeleteVertexArrays(kMeshKinds, meshVaos.data());
        gl.DeleteVertexArrays(1, &shadowVao);
        gl.DeleteVertexArrays(1, &uiVao);
        gl.DeleteVertexArrays(1, &halfVao);
        gl.DeleteBuffers(kMeshKinds, vertexBuffers.data());
        gl.DeleteBuffers(kMeshKinds, indexBuffers.data());
        for (GLuint b : {instanceBuffer, quadBuffer, blobBuffer, uiBuffer})
            gl.DeleteBuffers(1, &b);
        gl.DeleteTextures(1, &fontTexture);
        gl.DeleteTextures(1, &pictureTexture);
        DeletePictureTools();
    }

    void Build();
    void StartUiPrograms();
    bool Ready(std::string& error);
    void SetInstanceAttributes(size_t first) const;
    void DeletePictureTools();

    const GlApi& gl;
    bool es;
    std::array<ShaderProgram, 2> meshPrograms;  // smooth, flat
    ShaderProgram shadowProgram;
    std::array<ShaderProgram, kUiKinds> uiPrograms;
    ShaderProgram halfProgram;  // a picture's smaller levels
    GLint halfFrom = -1;        // its corner and level to halve
    // Each primitive at each level of detail, kind = primitive * kDetailLevels + level.
    static constexpr int kMeshKinds = kDetailLevels * kPrimitiveCount;
    std::array<GLuint, kMeshKinds> meshVaos{}, vertexBuffers{}, indexBuffers{};
    std::array<GLsizei, kMeshKinds> indexCounts{};
    std::array<float, kPrimitiveCount> boundingRadii{};
    GLuint instanceBuffer = 0;
    GLuint shadowVao = 0, quadBuffer = 0, blobBuffer = 0;
    GLuint uiVao = 0, uiBuffer = 0;
    GLuint fontTexture = 0;
    GLuint pictureTexture = 0;  // made when pictures are set
    // While some are left to draw: where they are drawn, and where each smaller level is drawn
    // before it is copied into its place.
    GLuint pictureFrame = 0, pictureDepth = 0;
    GLuint halfFrame = 0, halfTexture = 0, halfVao = 0;
    int pictureCount = 0;
    std::vector<DrawList> pictureViews;
    std::vector<bool> pictureDrawn;
    // On the CPU the smallest levels mix the pictures: their source, one pixel a picture, is kept.
    std::vector<uint8_t> pictureDots =
        std::vector<uint8_t>(Renderer::kPictureColumns * Renderer::kPictureColumns * 4);
    std::string pictureProblem;  // to be said once
    Font font{BakedGameFont()};

    // Kept between frames so a steady scene allocates nothing.
    struct Seen {
        // Distance along the view direction, not from the eye; negative for a centre behind the
        // camera.
        float depth;
        int kind;  // index into meshVaos
        // Points into the DrawList being drawn, so it is good only during that DrawWorld call; the
        // next call clears the entries before using them.
        const MeshItem* item;
    };
    std::array<std::vector<Seen>, kMeshKinds> opaque;
    std::vector<Seen> transparent;
    std::vector<Instance> instances;
    std::vector<Blob> blobs;
    std::vector<UiVertex> uiItems;     // each UI item's vertices, in list order
    std::vector<UiVertex> uiVertices;  // the same, run after run, as drawn
    struct UiRun {
        UiKind kind;
        Vec4 bounds;                                   // of its items: min x, min y, max x, max y
        std::vector<Vec4> boxes;                       // its items', likewise
        std::vector<std::pair<size_t, size_t>> spans;  // its items' first vertex and count in uiItems
        size_t first = 0, count = 0;                   // in uiVertices
    };
    // In drawing order, each run one draw; the first uiRunCount are this frame's, the rest are kept
    // for their storage.
    std::vector<UiRun> uiRuns;
    size_t uiRunCount = 0;
    void PlaceUi(UiKind kind, size_t first, size_t count);
    std::vector<Font::Quad> glyphQuads;
};

void Renderer::State::Build() {
    const std::string smooth = "#define SHADING\n", flat = "#define SHADING flat\n";
    meshPrograms[0].Start(es, (smooth + kMeshVertex).c_str(), (smooth + kColorFragment).c_str());
    meshPrograms[1].Start(es, (flat + kMeshVertex).c_str(), (flat + kColorFragment).c_str());
    shadowProgram.Start(es, kShadowVertex, kShadowFragment);
    StartUiPrograms();
    if (kHalveOnGpu) {
        halfProgram.Start(es, kHalfVertex, kHalfFragment);
        gl.GenVertexArrays(1, &halfVao);  // its triangle needs no vertices
    }
    gl.GenVertexArrays(kMeshKinds, meshVaos.data());
    gl.GenBuffers(kMeshKinds, vertexBuffers.data());
    gl.GenBuffers(kMeshKinds, indexBuffers.data());
    gl.GenBuffers(1, &instanceBuffer);
    for (int k = 0; k < kMeshKinds; ++k) {
        const auto primitive = static_cast<MeshShape>(k / kDetailLevels);
        const Mesh mesh = BuildPrimitive(primitive, kLevelSegments[k % kDetailLevels]);
        indexCounts[k] = static_cast<GLsizei>(mesh.indices.size());
        boundingRadii[k / kDetailLevels] = BoundingRadius(primitive);
        gl.BindVertexArray(meshVaos[k]);
        gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffers[k]);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                      mesh.vertices.data(), GL_STATIC_DRAW);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffers[k]);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)), mesh.indices.data(),
                      GL_STATIC_DRAW);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                               reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        for (GLuint a = 2; a <= 6; ++a) {
            gl.EnableVertexAttribArray(a);
            gl.VertexAttribDivisor(a, 1);
        }
    }

    const Vec2 corners[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    gl.GenVertexArrays(1, &shadowVao);
    gl.GenBuffers(1, &quadBuffer);
    gl.GenBuffers(1, &blobBuffer);
    gl.BindVertexArray(shadowVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
    gl.BindBuffer(GL_ARRAY_BUFFER, blobBuffer);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Blob), nullptr);
    gl.VertexAttribDivisor(1, 1);
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Blob),
                           reinterpret_cast<void*>(offsetof(Blob, strength)));
    gl.VertexAttribDivisor(2, 1);

    gl.GenVertexArrays(1, &uiVao);
    gl.GenBuffers(1, &uiBuffer);
    gl.BindVertexArray(uiVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    const std::pair<GLint, size_t> uiAttributes[] = {{3, offsetof(UiVertex, position)},
                                                     {2, offsetof(UiVertex, local)},
                                                     {4, offsetof(UiVertex, color)},
                                                     {4, offsetof(UiVertex, shape)},
                                                     {4, offsetof(UiVertex, extra)}};
    for (GLuint a = 0; a < 5; ++a) {
        gl.EnableVertexAttribArray(a);
        gl.VertexAttribPointer(a, uiAttributes[a].first, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                               reinterpret_cast<void*>(uiAttributes[a].second));
    }
    gl.BindVertexArray(0);

    gl.GenTextures(1, &fontTexture);
    gl.BindTexture(GL_TEXTURE_2D, fontTexture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                  font.Atlas().data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.Flush();  // the programs build in the driver meanwhile
}

bool Renderer::State::Ready(std::string& error) {
    for (ShaderProgram* program : {&meshPrograms[0], &meshPrograms[1], &shadowProgram})
        if (!program->Check(error))
            return false;
    if (kHalveOnGpu && !halfProgram.Check(error))
        return false;
    for (ShaderProgram& program : uiPrograms)
        if (!program.Check(error))
            return false;
    uiPrograms[static_cast<int>(UiKind::Glyph)].Use();
    gl.Uniform1i(uiPrograms[static_cast<int>(UiKind::Glyph)].Uniform("uFont"), 0);
    for (const UiKind kind : {UiKind::Picture, UiKind::CutPicture}) {
        const ShaderProgram& pictures = uiPrograms[static_cast<int>(kind)];
        pictures.Use();
        gl.Uniform1i(pictures.Uniform("uPictures"), 1);
        gl.Uniform1f(pictures.Uniform("uPictureColumns"), static_cast<float>(Renderer::kPictureColumns));
    }
    if (kHalveOnGpu) {
        halfProgram.Use();
        gl.Uniform1i(halfProgram.Uniform("uPictures"), 0);
        halfFrom = halfProgram.Uniform("uFrom");
    }
    if (const GLenum e = gl.GetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

void Renderer::State::StartUiPrograms() {
    const std::string cut = "#define CUT\n";
    const std::string sources[kUiKinds] = {
        kUiInputs + std::string(kCoverage) + kShapeFragment,
        kUiInputs + cut + kCoverage + kShapeFragment,
        kUiInputs + std::string(kGlyphFragment),
        kUiInputs + std::string(kCoverage) + kPictureFragment,
        kUiInputs + cut + kCoverage + kPictureFragment,
    };
    for (int k = 0; k < kUiKinds; ++k)
        uiPrograms[k].Start(es, kUiVertex, sources[k].c_str());
}

// An item joins the earliest run of its program that no item drawn after that run overlaps, so
// wherever items overlap they are still drawn in list order: the same picture in fewer draws.
void Renderer::State::PlaceUi(UiKind kind, size_t first, size_t count) {
    // Boxes as min x, min y, max x, max y.
    const auto at = [&](size_t i) {
        const Vec3& p = uiItems[i].position;
        return Vec4(p.x, p.y, p.x, p.y);
    };
    const auto grow = [](const Vec4& a, const Vec4& b) {
        return Vec4(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w));
    };
    Vec4 box = at(first);
    for (size_t i = first + 1; i < first + count; ++i)
        box = grow(box, at(i));
    const auto overlap = [](const Vec4& a, const Vec4& b) {
        return a.x <= b.z && b.x <= a.z && a.y <= b.w && b.y <= a.w;
    };
    size_t join = uiRunCount;
    for (size_t r = uiRunCount; r-- > 0;) {
        const UiRun& run = uiRuns[r];
        if (run.kind == kind)
            join = r;
        if (overlap(run.bounds, box) &&
            std::any_of(run.boxes.begin(), run.boxes.end(), [&](const Vec4& b) { return overlap(b, box); }))
            break;
    }
    if (join == uiRunCount) {
        if (uiRunCount == uiRuns.size())
            uiRuns.emplace_back();
        UiRun& run = uiRuns[uiRunCount++];
        run.kind = kind;
        run.bounds = box;
        run.boxes.clear();
        run.spans.clear();
    }
    UiRun& run = uiRuns[join];
    run.bounds = grow(run.bounds, box);
    run.boxes.push_back(box);
    run.spans.emplace_back(first, count);
}

void Renderer::State::DeletePictureTools() {
    gl.DeleteFramebuffers(1, &pictureFrame);
    gl.DeleteRenderbuffers(1, &pictureDepth);
    gl.DeleteFramebuffers(1, &halfFrame);
    gl.DeleteTextures(1, &halfTexture);
    pictureFrame = pictureDepth = halfFrame = halfTexture = 0;
}

// Points the instance attributes at the instance numbered `first`, which lets many draws share one
// buffer without a base-instance draw call, something ES 3.0 lacks. With 80-byte instances, first
// = 3 starts at byte 240 and its second column at 256. The pointers go into whichever vertex array
// is bound, so the mesh's own must be bound before the call.
void Renderer::State::SetInstanceAttributes(size_t first) const {
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t base = first * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
        gl.VertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                               reinterpret_cast<void*>(base + column * sizeof(Vec4)));
    gl.VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                           reinterpret_cast<void*>(base + offsetof(Instance, color)));
}

std::unique_ptr<Renderer> Renderer::Create(const Window& window, std::string& error) {
    auto renderer = Start(window);
    if (!renderer->Ready(error))
        return nullptr;
    return renderer;
}

std::unique_ptr<Renderer> Renderer::Start(const Window& window) {
    const DriverAllocations driver;  // the shader compiler's caches
#if defined(__GLIBC__)
    // A software GL driver takes about a megabyte of scratch from the heap for every frame and
    // frees it after; handed back to the system each time, its pages are faulted in and zeroed
    // again on the next frame. Kept in reserve at the heap's top, they stay mapped.
    mallopt(M_TOP_PAD, 4 << 20);
#endif
    auto state = std::make_unique<State>(window);
    state->Build();
    return std::make_unique<Renderer>(std::move(state));
}

bool Renderer::Ready(std::string& error) {
    const DriverAllocations driver;
    return state->Ready(error);
}

Renderer::Renderer(std::unique_ptr<State> s) : state(std::move(s)) {}
// Defined here, where State is a complete type, because the unique_ptr has to be able to delete
// it.
Renderer::~Renderer() = default;

float Renderer::TextWidth(const std::string& line, float size) const {
    return state->font.Width(line, size);
}

// Blocks until GL has completed the commands given so far.
void Renderer::Finish() const {
    state->gl.Finish();
}

// Reads the framebuffer bound at the time and returns tightly packed RGBA, top row first. A
// fractional size is cut to whole pixels.
std::vector<uint8_t> Renderer::ReadPixels(Vec2 size) const {
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    state->gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    state->gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's first row is the bottom one.
    const size_t stride = static_cast<size_t>(w) * 4;
    // Swaps rows from the outside in. With h = 5, rows 0 and 4 change places, then 1 and 3, and
    // row 2 stays where it is.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(pixels.begin() + y * stride, pixels.begin() + (y + 1) * stride,
                         pixels.begin() + (h - 1 - y) * stride);
    return pixels;
}

namespace {

// [SECTION] 3D: culling, batching, instanced draws, blob shadows

// The lit meshes and their shadows, into the bound framebuffer's viewport of `size` pixels. Returns the
// view's clip matrix, and leaves blending on and depth writes off for what is drawn over them.
Mat4 DrawWorld(Renderer::State& s, const DrawList& list, Vec2 size, Renderer::Stats& stats) {
    const GlApi& gl = s.gl;
    const Mat4 viewProjection = ViewProjection(list.camera, size.x / size.y);
    const auto planes = FrustumPlanes(viewProjection);
    const Vec3 eye = list.camera.position;
    const Vec3 forward = list.camera.rotation * kForward;
    // Pixels per unit of size at unit distance, to tell what is seen small.
    const float focal = size.y / (2 * std::tan(glm::radians(list.camera.fieldOfView) / 2));

    for (auto& bucket : s.opaque)
        bucket.clear();
    s.transparent.clear();
    s.blobs.clear();
    for (const MeshItem& item : list.meshes) {
        const Vec3 centre(item.world[3]);
        const float scale = MaxScale(item.world);
        const float radius = s.boundingRadii[static_cast<int>(item.primitive)] * scale;
        const bool seen = std::all_of(planes.begin(), planes.end(), [&](const Vec4& p) {
            return glm::dot(Vec3(p), centre) + p.w >= -radius;
        });
        if (item.castsShadow) {
            // Footprint from the horizontal axes; the blob fades as the item rises off the ground.
            const float footprint =
                0.6f * std::max(glm::length(Vec3(item.world[0])), glm::length(Vec3(item.world[2])));
            const float height = std::max(0.0f, centre.y - item.groundY);
            const float strength = 0.35f * std::clamp(1 - height / (6 * footprint + 1), 0.0f, 1.0f);
            const Vec3 at(centre.x, item.groundY + 0.01f, centre.z);
            const bool shadowSeen = std::all_of(planes.begin(), planes.end(), [&](const Vec4& p) {
                return glm::dot(Vec3(p), at) + p.w >= -footprint;
            });
            if (strength > 0 && shadowSeen)
                s.blobs.push_back({Vec4(at, footprint), strength});
        }
        if (!seen || item.color.a <= 0) {
            ++stats.meshesCulled;
            continue;
        }
        const float depth = glm::dot(centre - eye, forward);
        // Segments go round the horizontal axes, so the radius about the vertical one picks them: a
        // tall thin blade is seen small however tall it stands.
        const float around =
            0.5f * std::max(glm::length(Vec3(item.world[0])), glm::length(Vec3(item.world[2])));
        const float pixels = around * focal / std::max(depth, list.camera.nearClip);
        int level = 0;
        const bool rounded = item.primitive != MeshShape::Box && item.primitive != MeshShape::Plane;
        while (rounded && level < kDetailLevels - 1 && pixels < kLevelBelowPixels[level])
            ++level;
        const int kind = kDetailLevels * static_cast<int>(item.primitive) + level;
        if (item.color.a >= 1)
            s.opaque[kind].push_back({depth, kind, &item});
        else
            s.transparent.push_back({depth, kind, &item});
    }

    // Near to far, so the depth test spares the hidden pixels; blended items far to near.
    s.instances.clear();
    std::array<std::pair<size_t, size_t>, Renderer::State::kMeshKinds> ranges{};
    for (int k = 0; k < Renderer::State::kMeshKinds; ++k) {
        auto& bucket = s.opaque[k];
        std::sort(bucket.begin(), bucket.end(),
                  [](const auto& a, const auto& b) { return a.depth < b.depth; });
        ranges[k] = {s.instances.size(), bucket.size()};
        for (const Renderer::State::Seen& seen : bucket)
            s.instances.push_back({seen.item->world, seen.item->color});
    }
    std::sort(s.transparent.begin(), s.transparent.end(),
              [](const auto& a, const auto& b) { return a.depth > b.depth; });
    const size_t firstTransparent = s.instances.size();
    for (const Renderer::State::Seen& seen : s.transparent)
        s.instances.push_back({seen.item->world, seen.item->color});
    stats.meshesDrawn = static_cast<int>(s.instances.size());

    gl.BindBuffer(GL_ARRAY_BUFFER, s.instanceBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.instances.size() * sizeof(Instance)),
                  s.instances.data(), GL_STREAM_DRAW);

    const Vec3 toSun = -glm::normalize(list.light.sunDirection);
    for (const ShaderProgram& program : s.meshPrograms) {
        program.Use();
        gl.UniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
        gl.Uniform3fv(program.Uniform("uToSun"), 1, &toSun[0]);
        gl.Uniform3fv(program.Uniform("uSun"), 1, &list.light.sun.r);
        gl.Uniform3fv(program.Uniform("uAmbient"), 1, &list.light.ambient.r);
    }
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    gl.FrontFace(GL_CW);  // the left-handed view mirrors the meshes' outward winding
    gl.Disable(GL_BLEND);
    auto drawRun = [&](int kind, size_t first, size_t count) {
        const auto primitive = static_cast<MeshShape>(kind / kDetailLevels);
        s.meshPrograms[primitive == MeshShape::Box || primitive == MeshShape::Plane ? 1 : 0].Use();
        gl.BindVertexArray(s.meshVaos[kind]);
        s.SetInstanceAttributes(first);
        gl.DrawElementsInstanced(GL_TRIANGLES, s.indexCounts[kind], GL_UNSIGNED_SHORT, nullptr,
                                 static_cast<GLsizei>(count));
        ++stats.drawCalls;
        stats.triangles += s.indexCounts[kind] / 3 * static_cast<int>(count);
    };
    for (int k = 0; k < Renderer::State::kMeshKinds; ++k)
        if (ranges[k].second)
            drawRun(k, ranges[k].first, ranges[k].second);

    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(GL_FALSE);
    if (!s.blobs.empty()) {
        gl.Disable(GL_CULL_FACE);
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        gl.PolygonOffset(-1, -4);
        s.shadowProgram.Use();
        gl.UniformMatrix4fv(s.shadowProgram.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
        gl.BindVertexArray(s.shadowVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, s.blobBuffer);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.blobs.size() * sizeof(Blob)), s.blobs.data(),
                      GL_STREAM_DRAW);
        gl.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(s.blobs.size()));
        ++stats.drawCalls;
        stats.triangles += 2 * static_cast<int>(s.blobs.size());
        gl.Disable(GL_POLYGON_OFFSET_FILL);
        gl.Enable(GL_CULL_FACE);
    }
    if (firstTransparent < s.instances.size()) {
        size_t run = firstTransparent;
        for (size_t i = firstTransparent + 1; i <= s.instances.size(); ++i) {
            const auto kindOf = [&](size_t at) { return s.transparent[at - firstTransparent].kind; };
            if (i == s.instances.size() || kindOf(i) != kindOf(run)) {
                drawRun(kindOf(run), run, i - run);
                run = i;
            }
        }
    }
    return viewProjection;
}

}  // namespace

bool Renderer::SetPictures(std::vector<DrawList> views, std::string& error) {
    const DriverAllocations driver;
    State& s = *state;
    const GlApi& gl = s.gl;
    constexpr size_t kCells = kPictureColumns * kPictureColumns;
    if (views.size() > kCells) {
        error = std::to_string(views.size()) + " pictures to bake, room for " + std::to_string(kCells);
        return false;
    }
    const GLsizei side = kPictureSize * kPictureColumns;
    const auto levels = static_cast<GLint>(std::bit_width(static_cast<unsigned>(side)));  // down to 1 pixel
    GLint screen = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    if (!s.pictureTexture) {
        gl.GenTextures(1, &s.pictureTexture);
        gl.BindTexture(GL_TEXTURE_2D, s.pictureTexture);
        for (GLint n = 0; n < levels; ++n)
            gl.TexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, side >> n, side >> n, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          nullptr);
        // Shown smaller than baked almost everywhere: the mipmaps smooth their edges.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (!s.pictureFrame) {
        gl.GenFramebuffers(1, &s.pictureFrame);
        gl.BindFramebuffer(GL_FRAMEBUFFER, s.pictureFrame);
        gl.GenRenderbuffers(1, &s.pictureDepth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, s.pictureDepth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, side, side);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.pictureDepth);
        gl.GenTextures(1, &s.halfTexture);
        gl.BindTexture(GL_TEXTURE_2D, s.halfTexture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPictureSize / 2, kPictureSize / 2, 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.GenFramebuffers(1, &s.halfFrame);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, s.pictureFrame);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.pictureTexture, 0);
    bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Every level see-through until its pictures are drawn into it: level 0 here, the smaller ones
    // (without the depth of level 0's size) through the frame their pixels are drawn in.
    gl.ClearColor(0, 0, 0, 0);
    gl.Viewport(0, 0, side, side);
    if (complete)
        gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.BindFramebuffer(GL_FRAMEBUFFER, s.halfFrame);
    for (GLint n = 1; complete && n < levels; ++n) {
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.pictureTexture, n);
        gl.Viewport(0, 0, side >> n, side >> n);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.halfTexture, 0);
    complete = complete && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    if (!complete) {
        error = "the GL driver cannot draw into a picture texture";
        return false;
    }
    if (const GLenum e = gl.GetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while baking pictures";
        return false;
    }
    std::fill(s.pictureDots.begin(), s.pictureDots.end(), 0);
    s.pictureCount = static_cast<int>(views.size());
    s.pictureDrawn.assign(views.size(), false);
    s.pictureViews = std::move(views);
    return true;
}

namespace {

// The smaller levels of the picture at (column, row) from the level above, on the GPU. A cell's
// levels come from its own pixels alone, down to one pixel; the smallest mix all the cells.
void HalveOnGpu(Renderer::State& s, GLint column, GLint row) {
    const GlApi& gl = s.gl;
    constexpr GLint kSize = Renderer::kPictureSize, kSide = kSize * Renderer::kPictureColumns;
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
    s.halfProgram.Use();
    gl.BindVertexArray(s.halfVao);
    gl.BindFramebuffer(GL_FRAMEBUFFER, s.halfFrame);
    gl.BindTexture(GL_TEXTURE_2D, s.pictureTexture);  // unit 0: the UI's draw leaves it active
    for (GLint n = 1; kSide >> n >= 1; ++n) {
        const GLint cell = kSize >> (n - 1);  // a cell's side in the level above
        const bool own = cell > 1;
        const GLint side = own ? cell : kSide >> (n - 1);
        const GLint x = own ? column * cell : 0, y = own ? row * cell : 0;
        gl.Viewport(0, 0, side / 2, side / 2);
        const Vec3 above(x, y, n - 1);
        gl.Uniform3fv(s.halfFrom, 1, &above[0]);
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        gl.CopyTexSubImage2D(GL_TEXTURE_2D, n, x / 2, y / 2, 0, 0, side / 2, side / 2);
    }
}

// The same from a read-back of the picture, on the CPU.
void HalveOnCpu(Renderer::State& s, GLint column, GLint row) {
    const GlApi& gl = s.gl;
    constexpr GLint kSize = Renderer::kPictureSize, kColumns = Renderer::kPictureColumns;
    std::vector<uint8_t> level(static_cast<size_t>(kSize) * kSize * 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(column * kSize, row * kSize, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    gl.BindTexture(GL_TEXTURE_2D, s.pictureTexture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint n = 1;
    for (GLint size = kSize; size > 1; ++n, size /= 2) {
        level = HalfSize(level, size);
        gl.TexSubImage2D(GL_TEXTURE_2D, n, column * size / 2, row * size / 2, size / 2, size / 2, GL_RGBA,
                         GL_UNSIGNED_BYTE, level.data());
    }
    std::copy(level.begin(), level.end(), s.pictureDots.begin() + (row * kColumns + column) * 4);
    std::vector<uint8_t> dots = s.pictureDots;
    for (GLint size = kColumns; size > 1; ++n, size /= 2) {
        dots = HalfSize(dots, size);
        gl.TexSubImage2D(GL_TEXTURE_2D, n, 0, 0, size / 2, size / 2, GL_RGBA, GL_UNSIGNED_BYTE, dots.data());
    }
}

// Picture `index` into its cell of the atlas, and its smaller levels.
void DrawPicture(Renderer::State& s, size_t index) {
    const GlApi& gl = s.gl;
    constexpr GLint kSize = Renderer::kPictureSize, kColumns = Renderer::kPictureColumns;
    const auto column = static_cast<GLint>(index) % kColumns, row = static_cast<GLint>(index) / kColumns;
    GLint screen = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    gl.BindFramebuffer(GL_FRAMEBUFFER, s.pictureFrame);
    gl.Viewport(column * kSize, row * kSize, kSize, kSize);
    gl.Scissor(column * kSize, row * kSize, kSize, kSize);
    gl.Enable(GL_SCISSOR_TEST);
    gl.ClearColor(0, 0, 0, 0);
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.Disable(GL_SCISSOR_TEST);
    Renderer::Stats ignored;
    DrawWorld(s, s.pictureViews[index], Vec2(kSize), ignored);
    gl.DepthMask(GL_TRUE);
    if (kHalveOnGpu)
        HalveOnGpu(s, column, row);
    else
        HalveOnCpu(s, column, row);
    gl.BindVertexArray(0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    s.pictureDrawn[index] = true;
}

}  // namespace

bool Renderer::DrawPictureAhead(std::string& error) {
    const DriverAllocations driver;
    State& s = *state;
    const auto next = std::find(s.pictureDrawn.begin(), s.pictureDrawn.end(), false);
    if (next == s.pictureDrawn.end()) {
        // Every one drawn: what they were drawn with can go.
        s.DeletePictureTools();
        s.pictureViews.clear();
        return false;
    }
    DrawPicture(s, static_cast<size_t>(next - s.pictureDrawn.begin()));
    if (const GLenum e = s.gl.GetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while baking pictures";
        s.pictureCount = 0;
        s.pictureDrawn.clear();
    }
    return true;
}

void Renderer::Draw(const DrawList& list, Vec2 size) {
    const DriverAllocations driver;  // the driver compiles shader variants at first use
    State& s = *state;
    const GlApi& gl = s.gl;
    stats = {};
    // The pictures this frame shows for the first time.
    for (const UiRect& r : list.rects)
        if (r.picture && *r.picture >= 0 && *r.picture < s.pictureCount && !s.pictureDrawn[*r.picture])
            DrawPicture(s, static_cast<size_t>(*r.picture));
    gl.Viewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    gl.ClearColor(list.sky.r, list.sky.g, list.sky.b, 1);
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (size.x < 1 || size.y < 1)
        return;

    const Mat4 viewProjection = DrawWorld(s, list, size, stats);

    // [SECTION] UI: shapes and text
    s.uiItems.clear();
    s.uiRunCount = 0;
    // A quad about `centre` along the axes `right` and its quarter turn, `half` of it each way, its
    // local coordinates running from local0 to local1 across it.
    auto quad = [&](Vec2 centre, Vec2 right, Vec2 half, float depth, Vec2 local0, Vec2 local1, Color color,
                    Vec4 shape, Vec4 extra) {
        const Vec2 x = right * half.x, y = Vec2(-right.y, right.x) * half.y;
        const auto at = [&](float u, float v) { return Vec3(centre + x * u + y * v, depth); };
        const UiVertex a{at(-1, -1), local0, color, shape, extra};
        const UiVertex b{at(1, -1), {local1.x, local0.y}, color, shape, extra};
        const UiVertex c{at(1, 1), local1, color, shape, extra};
        const UiVertex d{at(-1, 1), {local0.x, local1.y}, color, shape, extra};
        const bool cut = extra.z > 0 || extra.y > 0.5f;  // a border, or a fill that is not full
        const UiKind kind = shape.w > 1.5f && shape.w < 2.5f ? UiKind::Glyph
                            : shape.w > 0.5f                 ? (cut ? UiKind::CutPicture : UiKind::Picture)
                                                             : (cut ? UiKind::CutShape : UiKind::Shape);
        const size_t first = s.uiItems.size();
        for (const UiVertex& v : {a, b, c, a, c, d})
            s.uiItems.push_back(v);
        s.PlaceUi(kind, first, 6);
        ++stats.uiQuads;
    };
    // Where a world-space item's anchor lands on screen and its depth there, a little toward the eye
    // so a sign is not hidden by the board it stands on; nothing when it is behind the camera. Screen
    // items lie in front of everything.
    auto anchorOffset = [&](const std::optional<Vec3>& anchor) -> std::optional<Vec3> {
        if (!anchor)
            return Vec3(0, 0, -1);
        const Vec4 clip = viewProjection * Vec4(*anchor, 1);
        if (clip.w <= 0)
            return std::nullopt;
        const Vec3 toEye = list.camera.position - *anchor;
        const float distance = glm::length(toEye);
        constexpr float kLift = 0.15f;  // world units
        const Vec4 lifted =
            distance > kLift ? viewProjection * Vec4(*anchor + toEye * (kLift / distance), 1) : clip;
        return Vec3((Vec2(clip) / clip.w * 0.5f + 0.5f) * size, std::clamp(lifted.z / lifted.w, -1.0f, 1.0f));
    };
    for (const UiItem& entry : list.ui) {
        if (entry.kind == UiItem::Kind::Rect) {
            const UiRect& r = list.rects[entry.index];
            const auto offset = anchorOffset(r.anchor);
            if (!offset || r.color.a <= 0 || (r.fill != Fill::Full && r.fillAmount <= 0))
                continue;
            const bool picture = r.picture.has_value();
            if (picture && (*r.picture < 0 || *r.picture >= s.pictureCount))
                continue;  // not baked: nothing to show
            const Vec2 half = glm::abs(r.size) * 0.5f;
            const Vec2 pad = half + 1.0f;  // room for the antialiased edge
            const float radius = r.shape == Shape::Circle ? 1e6f : r.cornerRadius;
            const float amount = r.fill == Fill::Full ? 1 : std::clamp(r.fillAmount, 0.0f, 1.0f);
            const float kind = picture ? (r.silhouette ? 3 : 1) : 0;
            quad(r.center + Vec2(*offset), r.right, pad, offset->z, -pad, pad, r.color,
                 Vec4(half, picture ? 0 : radius, kind),
                 Vec4(amount, static_cast<float>(r.fill), r.outline,
                      picture ? static_cast<float>(*r.picture) : 0));
        } else {
            const UiText& t = list.texts[entry.index];
            const auto offset = anchorOffset(t.anchor);
            if (!offset || t.text.empty() || t.size <= 0)
                continue;
            s.glyphQuads.clear();
            s.font.Layout(t.text, t.size, Vec2(0), t.horizontal, t.vertical, s.glyphQuads);
            const float outline =
                t.outlineColor.a > 0 ? std::min(0.45f, t.outline * s.font.FieldPerPixel(t.size)) : 0;
            const Vec4 outlineColor(t.outlineColor.r, t.outlineColor.g, t.outlineColor.b, t.outlineColor.a);
            const Vec2 origin = t.position + Vec2(*offset);
            const Vec2 up(-t.right.y, t.right.x);
            for (const Font::Quad& g : s.glyphQuads) {
                const Vec2 mid = (g.min + g.max) * 0.5f;
                quad(origin + t.right * mid.x + up * mid.y, t.right, (g.max - g.min) * 0.5f, offset->z, g.uv0,
                     g.uv1, t.color, Vec4(0, outline, 0, 2), outlineColor);
            }
        }
    }
    s.uiVertices.clear();
    for (size_t r = 0; r < s.uiRunCount; ++r) {
        State::UiRun& run = s.uiRuns[r];
        run.first = s.uiVertices.size();
        for (const auto& [first, count] : run.spans)
            s.uiVertices.insert(s.uiVertices.end(), s.uiItems.begin() + static_cast<std::ptrdiff_t>(first),
                                s.uiItems.begin() + static_cast<std::ptrdiff_t>(first + count));
        run.count = s.uiVertices.size() - run.first;
    }
    if (!s.uiVertices.empty()) {
        // Depth tested, never written: world signs hide behind the world, screen UI lies on top.
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.DepthMask(GL_FALSE);
        gl.Disable(GL_CULL_FACE);
        gl.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.ActiveTexture(GL_TEXTURE1);
        gl.BindTexture(GL_TEXTURE_2D, s.pictureTexture);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, s.fontTexture);
        gl.BindVertexArray(s.uiVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, s.uiBuffer);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.uiVertices.size() * sizeof(UiVertex)),
                      s.uiVertices.data(), GL_STREAM_DRAW);
        for (const ShaderProgram& program : s.uiPrograms) {
            program.Use();
            gl.Uniform2f(program.Uniform("uScreen"), size.x, size.y);
        }
        for (size_t r = 0; r < s.uiRunCount; ++r) {
            const State::UiRun& run = s.uiRuns[r];
            s.uiPrograms[static_cast<int>(run.kind)].Use();
            gl.DrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
            ++stats.drawCalls;
        }
        stats.triangles += static_cast<int>(s.uiVertices.size()) / 3;
    }
    gl.BindVertexArray(0);
    gl.DepthMask(GL_TRUE);
}

}  // namespace mm
