#include "engine/render/Shaders.hpp"

namespace rc::shaders {

namespace {

constexpr const char* kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
out vec3 vNormal;
out vec2 vUv;
out float vDistance;
void main() {
    vec4 eye = uView * (uModel * vec4(aPosition, 1.0));
    gl_Position = uProjection * eye;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vDistance = length(eye.xyz);
}
)";

// Lambert shading by one directional light plus the ambient colour, emission on top,
// then exponential-squared fog over the distance from the eye.
constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in float vDistance;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 albedo = texture(uTexture, vUv) * uColor;
    vec3 rgb = albedo.rgb;
    if (uLit != 0) {
        float lambert = max(dot(normalize(vNormal), uToLight), 0.0);
        rgb = albedo.rgb * (uAmbient + uLightColor * lambert);
    }
    rgb += uEmission;
    if (uFog != 0) {
        float d = uFogDensity * vDistance;
        rgb = mix(uFogColor, rgb, clamp(exp(-d * d), 0.0, 1.0));
    }
    fragColor = vec4(rgb, albedo.a);
}
)";

constexpr const char* kUIVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

constexpr const char* kUIFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace

std::string Source(Program program, Stage stage, bool es) {
    std::string s = es ? "#version 300 es\n" : "#version 330 core\n";
    if (program == Program::Mesh)
        s += stage == Stage::Vertex ? kMeshVertex : kMeshFragment;
    else
        s += stage == Stage::Vertex ? kUIVertex : kUIFragment;
    return s;
}

}  // namespace rc::shaders
