#pragma once

namespace rc {

// Has the engines the program makes from here on share what they load from the store (see
// Resources::SetSharing), with each kind that no run changes once it is loaded marked
// shareable:
// - prefabs and text assets: templates are only ever copied, texts only read;
// - models: meshes, their materials and their images, drawn as loaded;
// - materials: a renderer that changes its material changes its own copy;
// - textures, sprites and atlases: an image is decoded before it is shared, so that drawing
//   it never writes; what draws into a texture (a font's glyph pages) makes its own;
// - animator controllers and audio clips: the states and samples as read;
// - fonts: a font is its file's bytes and its family name; what SDL_ttf opens from it (the
//   faces, the glyph atlas) is each engine's own, made from a copy of the bytes.
// For a program that knows the store does not change while it runs: the tools, the
// benchmarks, the headless runs. Call it on the main thread before any engine is made.
void ShareParsedAssets();

}  // namespace rc
