#pragma once

#include <string>

#include "engine/core/Node.hpp"
#include "engine/render/Camera.hpp"

namespace rc {

// The root component of a map asset.
class Battle3DScene : public Component {
    RC_COMPONENT(Battle3DScene, Component)

  public:
    static void DeclareFields(FieldList<Battle3DScene>& f);

    // "Scene/Battle/场景/" + the map number with at least two digits + ".prefab".
    static std::string GetMapPrefabPath(int mapId);

    int mapId() const { return m_MapId; }
    void setMapId(int value) { m_MapId = value; }
    int gameTime() const { return m_GameTime; }
    void setGameTime(int value) { m_GameTime = value; }
    // Parent of every level object; the child "LogicObjects" unless assigned.
    Node* logicItemsParent() const { return m_LogicItemsParent.get(); }
    // The level camera: the assigned one, else the first camera among the children.
    virtual rc::Camera* Camera();

    // Drops the map's own audio listener and finds the level objects.
    void Awake() override;
    // Fits the camera to screens narrower than 9:16 by widening its vertical view.
    void Start() override;

    // The level number stored with the map; the editor test harness builds its record
    // from it.
    int level = 0;

  protected:
    int m_MapId = 0;
    int m_GameTime = 0;
    Ref<rc::Camera> m_Camera;
    Ref<Node> m_LogicItemsParent;
};

}  // namespace rc
