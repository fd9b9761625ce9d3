#include "engine/render/Shaders.hpp"

namespace rc::shaders {

namespace {

// Lambert shading by one directional light plus the ambient colour, and the
// exponential-squared fog factor over the distance from the eye, both per vertex: the
// primitives are faceted or finely divided. Everything but the texture is folded into
// the vertex stage too, so a fragment interpolates one colour (and, textured, an added
// colour and the uv) and does a multiply-add: a software rasteriser pays for every
// interpolated value of every pixel. Across a flat face, where colour and light are the
// same at each corner, the result is the same as mixing the fog per fragment.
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
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 vColor;
#ifdef TEXTURED
out vec3 vAdd;
out vec2 vUv;
#endif
void main() {
    vec4 eye = uView * (uModel * vec4(aPosition, 1.0));
    gl_Position = uProjection * eye;
    vec3 light = vec3(1.0);
    if (uLit != 0) {
        float lambert = max(dot(normalize(uNormalMatrix * aNormal), uToLight), 0.0);
        light = uAmbient + uLightColor * lambert;
    }
    float fog = 1.0;
    if (uFog != 0) {
        float d = uFogDensity * length(eye.xyz);
        fog = clamp(exp(-d * d), 0.0, 1.0);
    }
    vec4 albedo = uColor * aColor;
    // mix(fog colour, texel * albedo * light + emission, fog) = texel * scale + add
    vec3 scale = albedo.rgb * light * fog;
    vec3 add = uEmission * fog + uFogColor * (1.0 - fog);
#ifdef TEXTURED
    vColor = vec4(scale, albedo.a);
    vAdd = add;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#else
    vColor = vec4(scale + add, albedo.a);
#endif
}
)";

constexpr const char* kMeshFragment = R"(
precision highp float;
in vec4 vColor;
#ifdef TEXTURED
in vec3 vAdd;
in vec2 vUv;
uniform sampler2D uTexture;
#endif
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 texel = texture(uTexture, vUv);
    fragColor = vec4(texel.rgb * vColor.rgb + vAdd, texel.a * vColor.a);
#else
    fragColor = vColor;
#endif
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
