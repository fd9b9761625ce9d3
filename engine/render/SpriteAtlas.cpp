/*
 * Builds a sprite atlas from JSON text that names one page texture and the rectangles on it. Parse
 * checks the document strictly, loads the page through a callback and makes one Sprite per entry;
 * the first problem throws a Refusal, which Parse turns into a null result and one error string,
 * so a partly read atlas is not returned. The registered loader supplies the file's text and the
 * page lookup and logs failures, and the registered member function finds a sprite by its name in
 * a loaded atlas.
 */
#include "engine/render/SpriteAtlas.hpp"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

using json = nlohmann::json;

// Why the text is refused, with the JSON location it concerns.
struct Refusal {
    // `where` is a JSON pointer; an empty one means the whole document and is printed as "/".
    std::string where, what;
};

// Parse alone catches Refusal, so this and the helpers that use it must run inside its second try
// block.
[[noreturn]] void Refuse(std::string where, std::string what) {
    throw Refusal{std::move(where), std::move(what)};
}

// `count` finite numbers at `key` of `o`; `where` names `o`.
std::vector<float> Numbers(const json& o, const char* key, size_t count, const std::string& where) {
    const std::string at = where + "/" + key;
    // The key must exist: at() throws a json exception otherwise, so callers test optional keys
    // with contains() first.
    const json& v = o.at(key);
    if (!v.is_array() || v.size() != count)
        Refuse(at, fmt::format("expected an array of {} numbers", count));
    std::vector<float> out;
    for (const json& n : v) {
        if (!n.is_number()) Refuse(at, fmt::format("expected an array of {} numbers", count));
        const double d = n.get<double>();
        // Checked as a double, before the cast, so the value is known to fit a float.
        if (!std::isfinite(d) || std::fabs(d) > 1e6) Refuse(at, "a number is out of range");
        out.push_back(static_cast<float>(d));
    }
    return out;
}

// The JSON pointer form of an object key ("~" and "/" escaped).
std::string Key(std::string_view name) {
    // "a/b~c" becomes "a~1b~0c". Going character by character keeps the "~" of a fresh escape from
    // being escaped again.
    std::string out;
    for (const char c : name) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::shared_ptr<Sprite> ReadSprite(const json& o, const std::string& where,
                                   const std::shared_ptr<Texture>& page) {
    if (!o.is_object()) Refuse(where, "expected an object");
    // Unknown keys are refused so that a misspelt optional key is reported instead of silently
    // leaving the default in place.
    for (const auto& [key, value] : o.items())
        if (key != "rect" && key != "border" && key != "pivot" && key != "pixelsPerUnit")
            Refuse(where + "/" + Key(key), "unknown sprite key");
    if (!o.contains("rect")) Refuse(where, "a sprite needs a \"rect\"");
    const auto r = Numbers(o, "rect", 4, where);
    const auto pageW = static_cast<float>(page->width());
    const auto pageH = static_cast<float>(page->height());
    // Touching the page's edge is allowed: on a 256 pixel wide page, x = 192 with width 64 ends at
    // 256 and passes, while x = 200 ends at 264 and is refused.
    if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0 || r[0] + r[2] > pageW ||
        r[1] + r[3] > pageH)
        Refuse(where + "/rect",
               fmt::format("[{}, {}, {}, {}] is not a rectangle on the {} x {} page", r[0], r[1],
                           r[2], r[3], page->width(), page->height()));
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = page;
    sprite->rect = {r[0], r[1], r[2], r[3]};
    if (o.contains("border")) {
        const auto b = Numbers(o, "border", 4, where);
        // Entries 0 and 2 share the width, 1 and 3 the height. On a 32 pixel wide sprite 16 + 16
        // just fits, while 20 + 16 = 36 is refused.
        if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0 || b[0] + b[2] > r[2] ||
            b[1] + b[3] > r[3])
            Refuse(where + "/border", "the border must be non-negative and fit the sprite");
        sprite->border = {b[0], b[1], b[2], b[3]};
    }
    // An absent pivot keeps Sprite's default. A given one is not limited to 0..1, so it may lie
    // outside the sprite.
    if (o.contains("pivot")) {
        const auto p = Numbers(o, "pivot", 2, where);
        sprite->pivot = {p[0], p[1]};
    }
    if (o.contains("pixelsPerUnit")) {
        const json& v = o.at("pixelsPerUnit");
        // The type test comes first because get<double>() throws on a value that is not a number.
        if (!v.is_number() || !(v.get<double>() > 0) || v.get<double>() > 1e6)
            Refuse(where + "/pixelsPerUnit", "expected a positive number");
        sprite->pixelsPerUnit = v.get<float>();
    }
    return sprite;
}

}  // namespace

// Null for an unknown name. The sprite shares ownership of its page, so it stays usable after the
// atlas is released.
std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    const auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

// `loadPage` receives the bare file name and returns null when there is no such page. `error` may
// be null and is written only on failure.
std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(
    std::string_view text, std::string_view storePath,
    const std::function<std::shared_ptr<Texture>(std::string_view page)>& loadPage,
    std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<SpriteAtlas> {
        if (error) *error = why;
        return nullptr;
    };
    json doc;
    // parse_error must be caught before its base json::exception, or the byte position would be
    // lost.
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        return fail(fmt::format("at byte {}: {}", e.byte, e.what()));
    } catch (const json::exception& e) {
        // A number too large for a double is refused by the parser as out of range.
        return fail(fmt::format("does not parse: {}", e.what()));
    }
    try {
        if (!doc.is_object()) Refuse("", "expected an object");
        for (const auto& [key, value] : doc.items())
            if (key != "texture" && key != "size" && key != "sprites")
                Refuse("/" + Key(key), "unknown atlas key");
        if (!doc.contains("texture") || !doc["texture"].is_string())
            Refuse("/texture", "expected the page's file name");
        const auto& page = doc["texture"].get_ref<const std::string&>();
        // The page sits beside the atlas: a name that could reach another folder is refused.
        if (page.empty() || page.find_first_of("/\\") != std::string::npos || page == "." ||
            page == "..")
            Refuse("/texture",
                   fmt::format("\"{}\" is not a file name in the atlas's folder", page));
        auto atlas = std::make_shared<SpriteAtlas>();
        // The page is loaded before any sprite is read, because ReadSprite checks each rect
        // against its size and stores it in each sprite.
        atlas->texture_ = loadPage(page);
        if (!atlas->texture_) Refuse("/texture", fmt::format("no page \"{}\"", page));
        // The optional size guards against a page that no longer matches its rects: [512, 512]
        // with a 1024 x 1024 page is refused. Numbers caps values at 1e6, where a float still
        // holds whole numbers exactly, so comparing with != works.
        if (doc.contains("size")) {
            const auto size = Numbers(doc, "size", 2, "");
            if (size[0] != static_cast<float>(atlas->texture_->width()) ||
                size[1] != static_cast<float>(atlas->texture_->height()))
                Refuse("/size", fmt::format("the page is {} x {}", atlas->texture_->width(),
                                            atlas->texture_->height()));
        }
        if (!doc.contains("sprites") || !doc["sprites"].is_object())
            Refuse("/sprites", "expected an object of sprites by name");
        for (const auto& [name, entry] : doc["sprites"].items()) {
            const std::string where = "/sprites/" + Key(name);
            // A "/" separates the atlas from the sprite in the path set below: "coin" in
            // "UI/Icons" becomes "UI/Icons/coin".
            if (name.empty() || name.find('/') != std::string::npos)
                Refuse(where, "a sprite name must be non-empty and without \"/\"");
            auto sprite = ReadSprite(entry, where, atlas->texture_);
            sprite->setPath(fmt::format("{}/{}", storePath, name));
            // Keys of a parsed JSON object are unique, so emplace does not meet a name already
            // taken.
            atlas->sprites_.emplace(name, std::move(sprite));
        }
        return atlas;
    } catch (const Refusal& r) {
        return fail(fmt::format("at {}: {}", r.where.empty() ? "/" : r.where, r.what));
    } catch (const json::exception& e) {
        return fail(fmt::format("is malformed: {}", e.what()));
    }
}

void RegisterSpriteAtlasLoaders() {
    Resources::RegisterLoader(
        typeid(SpriteAtlas), {".atlas"},
        [](const std::filesystem::path& file,
           std::string_view storePath) -> std::shared_ptr<Asset> {
            // The size is tested before reading so that an oversized file is not pulled into
            // memory. An unknown size goes on to the read, which reports its own failure.
            const auto size = Files::FileSize(file);
            if (size && *size > Resources::kMaxFileBytes) {
                Log::Error(
                    fmt::format("sprite atlas \"{}\" is {} bytes, more than the {} an asset "
                                "may have",
                                file.string(), *size, Resources::kMaxFileBytes));
                return nullptr;
            }
            const auto text = Files::ReadAllText(file);
            if (!text) {
                Log::Error(fmt::format("sprite atlas \"{}\" cannot be read", file.string()));
                return nullptr;
            }
            // "UI/Icons" gives "UI/". Without a slash rfind returns npos, and npos + 1 wraps to 0,
            // which gives an empty folder.
            const std::string folder(storePath.substr(0, storePath.rfind('/') + 1));
            std::string error;
            auto atlas = SpriteAtlas::Parse(
                *text, storePath,
                [&](std::string_view page) {
                    return Resources::Load<Texture>(folder + std::string(page));
                },
                &error);
            // The error texts from Parse start with "at", "is" or "does" so that they read on
            // after the file name.
            if (!atlas) Log::Error(fmt::format("sprite atlas \"{}\" {}", file.string(), error));
            return atlas;
        });
    Resources::RegisterMembers(
        typeid(Sprite), typeid(SpriteAtlas), [](const Asset& container, std::string_view name) {
            // A container of another type makes the cast null, and the lookup then returns null.
            const auto* atlas = dynamic_cast<const SpriteAtlas*>(&container);
            return std::static_pointer_cast<Asset>(atlas ? atlas->GetSprite(name) : nullptr);
        });
}

}  // namespace rc
