#include "engine/render/Shaders.hpp"

namespace rc::shaders {

namespace {

// Lambert shading by one directional light plus the ambient colour, and the
// exponential-squared fog factor over the distance from the eye, both per vertex: the
// primitives are faceted or finely divided, and the fragment stage stays cheap enough for
// a software rasteriser.
constexpr const char* kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform float uFogDensity;
out vec3 vLight;
out float vFog;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    vColor = aColor;
    vec4 eye = uView * (uModel * vec4(aPosition, 1.0));
    gl_Position = uProjection * eye;
    vLight = vec3(1.0);
    if (uLit != 0) {
        float lambert = max(dot(normalize(uNormalMatrix * aNormal), uToLight), 0.0);
        vLight = uAmbient + uLightColor * lambert;
    }
    vFog = 1.0;
    if (uFog != 0) {
        float d = uFogDensity * length(eye.xyz);
        vFog = clamp(exp(-d * d), 0.0, 1.0);
    }
#ifdef TEXTURED
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
}
)";

constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 vLight;
in float vFog;
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 albedo = texture(uTexture, vUv) * uColor * vColor;
#else
    vec4 albedo = uColor * vColor;
#endif
    vec3 rgb = albedo.rgb * vLight + uEmission;
    fragColor = vec4(mix(uFogColor, rgb, vFog), albedo.a);
}
)";

constexpr const char* kUIVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
#ifdef TEXTURED
out vec2 vUv;
#endif
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
#ifdef TEXTURED
    vUv = aUv;
#endif
    vColor = aColor;
}
)";

constexpr const char* kUIFragment = R"(
precision highp float;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef TEXTURED
    fragColor = texture(uTexture, vUv) * vColor;
#else
    fragColor = vColor;
#endif
}
)";

}  // namespace

std::string Source(Program program, Stage stage, bool es) {
    std::string s = es ? "#version 300 es\n" : "#version 330 core\n";
    if (program == Program::MeshTextured || program == Program::UITextured)
        s += "#define TEXTURED 1\n";
    const bool mesh = program == Program::Mesh || program == Program::MeshTextured;
    if (stage == Stage::Vertex)
        s += mesh ? kMeshVertex : kUIVertex;
    else
        s += mesh ? kMeshFragment : kUIFragment;
    return s;
}

}  // namespace rc::shaders
