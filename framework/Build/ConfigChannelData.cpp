/*
 * Converts build channels to and from JSON and registers the channel list as a serialised field.
 * Reading and writing use the same key names, so a key renamed in one function must be renamed in
 * the other, or the value is lost on the way back.
 */
#include "framework/Build/ConfigChannelData.hpp"

#include <nlohmann/json.hpp>

namespace rc {
namespace {

template <class T>
void Take(const nlohmann::json& j, const char* name, T& member) {
    // An absent key leaves the member as it was; a key that is present with an unsuitable type
    // makes get throw.
    if (const auto it = j.find(name); it != j.end()) member = it->get<T>();
}

}  // namespace

void from_json(const nlohmann::json& j, BuildChannelItem& item) {
    // find on an array or a number reports nothing found, so without this check such a value would
    // pass as a channel full of defaults.
    if (!j.is_object()) throw std::invalid_argument("a channel is an object");
    Take(j, "title", item.title);
    Take(j, "channel", item.channel);
    Take(j, "bundleId", item.bundleId);
    Take(j, "defineSymbols", item.defineSymbols);
    Take(j, "debug", item.debug);
    Take(j, "keystoreName", item.keystoreName);
    Take(j, "keystorePassword", item.keystorePassword);
    Take(j, "keystoreAliasname", item.keystoreAliasname);
    Take(j, "keystoreAliasPass", item.keystoreAliasPass);
    Take(j, "sdkDirName", item.sdkDirName);
    Take(j, "appName", item.appName);
    Take(j, "googlePlayAAB", item.googlePlayAAB);
    // The flag is private, so it goes through a local that starts from the current value and keeps
    // it when the key is absent.
    bool selected = item.selected();
    Take(j, "selected", selected);
    item.setSelected(selected);
}

void to_json(nlohmann::json& j, const BuildChannelItem& item) {
    j = nlohmann::json{{"title", item.title},
                       {"channel", item.channel},
                       {"bundleId", item.bundleId},
                       {"defineSymbols", item.defineSymbols},
                       {"debug", item.debug},
                       {"keystoreName", item.keystoreName},
                       {"keystorePassword", item.keystorePassword},
                       {"keystoreAliasname", item.keystoreAliasname},
                       {"keystoreAliasPass", item.keystoreAliasPass},
                       {"sdkDirName", item.sdkDirName},
                       {"appName", item.appName},
                       {"googlePlayAAB", item.googlePlayAAB},
                       {"selected", item.selected()}};
}

void ConfigChannelData::DeclareFields(FieldList<ConfigChannelData>& f) {
    f.Add("channelList", &ConfigChannelData::channelList);
}

}  // namespace rc
