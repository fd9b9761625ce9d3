#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace rc {

// One distribution channel the build tooling builds the application for. Nothing reads
// these at run time.
struct BuildChannelItem {
    static constexpr int rowCount = 10;

    std::string title;
    std::string channel;
    std::string bundleId;
    std::string defineSymbols;
    bool debug = false;
    // The signing keystore and its alias.
    std::string keystoreName;
    std::string keystorePassword;
    std::string keystoreAliasname;
    std::string keystoreAliasPass;
    std::string sdkDirName;
    std::string appName;
    // Build an app bundle for the store.
    bool googlePlayAAB = false;

    bool selected() const { return m_Selected; }
    void setSelected(bool value) { m_Selected = value; }

    bool operator==(const BuildChannelItem&) const = default;

  private:
    bool m_Selected = false;
};

// Members by field name; absent ones keep their defaults, "selected" sets the flag.
void from_json(const nlohmann::json& j, BuildChannelItem& item);
void to_json(nlohmann::json& j, const BuildChannelItem& item);

// The channels of the build tooling, filled in the scene editor.
class ConfigChannelData : public Component {
    RC_COMPONENT(ConfigChannelData, Component)

  public:
    static void DeclareFields(FieldList<ConfigChannelData>& f);

    std::vector<BuildChannelItem> channelList;
};

}  // namespace rc
