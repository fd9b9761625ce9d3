/*
 * Plays one battle level straight from its scene and can start it over. Start leads through Begin
 * to the backup copy and then to Init, which makes a level controller, hangs the scene under it
 * and passes a test record to InitBattle. The game's subclass builds the interface there and sends
 * joypad moves back to the controller. Restart destroys the controller's node with the level below
 * it, and OnDestroy then wakes the inactive copy, which goes through the same steps.
 */
#include "game/Editor/BattleSceneEditorTest.hpp"

#include "engine/core/Scene.hpp"
#include "engine/physics/Physics.hpp"
#include "framework/View/Guarded.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Shell/InstantiateTemplate.hpp"

namespace rc {

void BattleSceneEditorTest::DeclareFields(FieldList<BattleSceneEditorTest>& f) {
    f.Add("testCam", &BattleSceneEditorTest::testCam);
}

void BattleSceneEditorTest::Start() {
    Begin();
}

void BattleSceneEditorTest::Begin() {
    // Set before any work, so the engine's Start after an early Begin does not build a second
    // controller.
    if (m_Begun) return;
    m_Begun = true;
    // Read before Init, while the level has not yet changed gravity; OnDestroy puts this value
    // back on a restart.
    m_StartGravity = Physics::gravity();
    // Has to come before Init, which moves this node under the controller: the copy is placed
    // under the parent the node has now. A backup given through SetBackup is kept.
    if (!m_Backup.get()) MakeBackup();
    Init();
}

Node* BattleSceneEditorTest::UntouchedCopy(const Node& source, Node* parent) {
    // Made under a node that is not active, so the copy wakes only when it is activated.
    Node* holder = Node::Create("EditorTestBackup", parent);
    holder->SetActive(false);
    Node* copy = Instantiate(source, holder);
    if (copy) {
        // Switched off on its own account before it leaves the inactive holder; otherwise the move
        // to an active parent would wake it.
        copy->SetActive(false);
        copy->SetParent(parent, false);
        // The pose is local, so the copy lies exactly over the source only if `parent` is the
        // source's own parent, as it is for both callers here.
        copy->SetLocalPositionAndRotation(source.localPosition(), source.localRotation());
    }
    // The copy has moved out by now, so only the empty holder goes. After a failed Instantiate
    // this still cleans up, and null is returned.
    DestroyImmediate(holder);
    return copy;
}

void BattleSceneEditorTest::MakeBackup() {
    Node* copy = UntouchedCopy(node(), node().parent());
    // Stays null if the copy fails or has no Battle3DScene; a restart then ends the level without
    // waking another.
    m_Backup = copy ? copy->GetComponent<Battle3DScene>() : nullptr;
}

void BattleSceneEditorTest::Init() {
    BattleController* c = NewBattleController();
    if (!c) return;
    // From here on the scene lives below the controller's node, so Restart can remove controller,
    // audio and level by destroying that one node.
    node().SetParent(&c->node(), true);
    // Must be set before InitBattle below, which reads the controller from this field.
    m_Controller = c;
    Node* audio = Node::Create("AudioManager", &c->node());
    m_AudioManager = audio->AddComponent<AudioController>();
    if (Battle3DScene* map = scene(); map && &map->node() != &node())
        map->node().SetParent(&c->node(), true);
    InitBattle(GetTestData());
}

// Without a map on the node, level and mapId keep the defaults of BattleData. The game's subclass
// replaces this with its own record type.
std::shared_ptr<BattleData> BattleSceneEditorTest::GetTestData() {
    auto data = std::make_shared<BattleData>();
    if (Battle3DScene* map = scene()) {
        data->level = map->level;
        data->mapId = map->mapId();
    }
    data->players.push_back({testPlayerId, "test", 1});
    return data;
}

void BattleSceneEditorTest::Restart() {
    GameDebug::LogError("重新开始");
    // A second press before the end of the frame stops here, so the level is destroyed and the
    // held press handed on once.
    if (m_Restarting) return;
    m_Restarting = true;
    // Looked up now because OnDestroy clears m_Backup; successor() can still return the new
    // harness afterwards.
    if (Battle3DScene* copy = m_Backup.get())
        m_Successor = copy->GetComponent<BattleSceneEditorTest>();
    if (BattleSceneEditorTest* next = m_Successor.get())
        if (EditorTestUI* shown = madeUI()) next->m_CarriedPress = shown->HeldPress();
    // Destroyed at the end of the frame: a restart is asked for from inside this level's
    // own interface, which must outlive its button's handler.
    if (BattleController* c = m_Controller.get())
        Destroy(&c->node());
    else
        Destroy(&node());
}

// Acts only after Restart: when the scene closes for another reason, the backup is left asleep.
void BattleSceneEditorTest::OnDestroy() {
    if (!m_Restarting) return;
    // The backup wakes only once this level is gone: the two never share the physics world,
    // and the map's look this one changed is already undone when the new one sets it.
    Battle3DScene* copy = m_Backup.get();
    m_Backup = nullptr;
    // Restored before the copy wakes, since its Begin records the current gravity as its own
    // starting value.
    Physics::setGravity(m_StartGravity);
    if (!copy) return;
    // The next restart's backup is copied from this one while it is still untouched.
    if (auto* next = copy->GetComponent<BattleSceneEditorTest>())
        if (Node* spare = UntouchedCopy(copy->node(), copy->node().parent()))
            next->SetBackup(spare->GetComponent<Battle3DScene>());
    copy->node().SetActive(true);
}

void MBattleSceneEditorTest::DeclareFields(FieldList<MBattleSceneEditorTest>& f) {
    f.Add("m_DataConfig", &MBattleSceneEditorTest::m_DataConfig)
        .Add("editorTestUIPref", &MBattleSceneEditorTest::editorTestUIPref)
        .Add("editorTestUIPath", &MBattleSceneEditorTest::editorTestUIPath);
}

// A config assigned in the scene wins; otherwise the first one found is taken. If there is none
// the field stays null, and InitBattle passes that null on.
void MBattleSceneEditorTest::Awake() {
    if (m_DataConfig.get()) return;
    if (Scene* s = node().scene()) m_DataConfig = s->FindObjectOfType<MBattleDataConfig>();
}

BattleDataConfig* MBattleSceneEditorTest::dataConfig() {
    return m_DataConfig.get();
}

EditorTestUI* MBattleSceneEditorTest::madeUI() const {
    return m_UI.get();
}

BattleController* MBattleSceneEditorTest::NewBattleController() {
    // Beside the scene, so a harness placed under a node of its own keeps everything there.
    Node* n = Node::Create("BattleController", node().parent());
    return n->AddComponent<MBattleController>();
}

// Makes a GameBattleData because InitBattle casts the record to that type; a plain BattleData
// would reach the controller as null.
std::shared_ptr<BattleData> MBattleSceneEditorTest::GetTestData() {
    auto data = std::make_shared<GameBattleData>();
    data->firstTimeLevelGame = true;
    if (Battle3DScene* map = scene()) {
        data->level = map->level;
        data->mapId = map->mapId();
    }
    data->players.push_back({testPlayerId, "Player", 1});
    return data;
}

// Makes the interface on the first call that finds a controller and returns the same one later. A
// placed editorTestUIPref is preferred to the template path. The controller's listener is set on
// each call, and the result is null if nothing could be made.
EditorTestUI* MBattleSceneEditorTest::ui() {
    BattleController* c = m_Controller.get();
    if (!m_UI.get() && c) {
        MEditorTestUI* made = nullptr;
        if (MEditorTestUI* pref = editorTestUIPref.get())
            made = Instantiate(*pref, &c->node());
        else
            made = InstantiateTemplate<MEditorTestUI>(editorTestUIPath, &c->node());
        if (made) {
            made->node().SetActive(true);
            m_UI = made;
            made->Init(this);
            // Comes after Init, so the interface already knows its harness. The press is used once
            // and then dropped.
            if (m_CarriedPress) made->ContinuePress(*m_CarriedPress);
            m_CarriedPress.reset();
        }
    }
    if (auto* game = dynamic_cast<MBattleController*>(c))
        game->setBattleListener(
            Ref<IBattleControllerView>(m_UI.get(), static_cast<IMBattleController*>(m_UI.get())));
    else
        GameDebug::LogError("ZekBattleController == null");
    return m_UI.get();
}

void MBattleSceneEditorTest::InitBattle(std::shared_ptr<BattleData> data) {
    Guarded([&] {
        auto* c = dynamic_cast<MBattleController*>(m_Controller.get());
        if (!c) {
            GameDebug::LogError("ZekBattleController == null");
            return;
        }
        c->InitBattle(std::dynamic_pointer_cast<GameBattleData>(data), testPlayerId,
                      dynamic_cast<MBattle3DScene*>(scene()), m_DataConfig.get());
        // The call to ui() is what builds the interface, after the controller has received its
        // record.
        c->setBattleListener(ui());
    });
    // Reads m_UI instead of calling ui(), so nothing is built or logged when the steps above
    // stopped early. This link brings the joypad's moves to OnOptMove and OnOptStop below.
    if (auto* testUI = m_UI.get()) testUI->mainUIListener = Ref<IMBattleUI>(this, this);
}

void MBattleSceneEditorTest::OnOptMove(Vec2 offset) {
    if (auto* c = dynamic_cast<MBattleController*>(m_Controller.get())) c->OptPlayerMove(offset);
}

void MBattleSceneEditorTest::OnOptStop() {
    if (auto* c = dynamic_cast<MBattleController*>(m_Controller.get())) c->OptPlayerStopMove();
}

}  // namespace rc
