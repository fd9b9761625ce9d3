#pragma once

#include <string>

#include "engine/core/Math.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZUIAnimTools.hpp"

namespace rc {

// A number that pops in, and adds up while shows follow each other closely; it drifts and
// fades only after the last of them.
class NumShowToast : public Component {
    RC_COMPONENT(NumShowToast, Component)

  public:
    static void DeclareFields(FieldList<NumShowToast>& f);

    void Start() override;
    void Show(int value);

    int curValue() const { return m_CurValue; }
    bool inShowing() const { return m_InShowing; }

    Ref<Text> numText;
    Ref<Outline> m_TextOutline;
    float showTime = 1;
    Vec3 moveVec{0, 20, 0};
    std::string prex = "+ ";

  private:
    void ShowEnd(int seq);
    ZUIAnimTools* UIAnim();
    ZTransformAnim* TransformAnim();

    bool m_InShowing = false;
    int m_CurValue = 0;
    bool m_StartPosTaken = false;
    Vec3 m_TextStartPos;
    int m_Seq = 0;
    Ref<ZUIAnimTools> m_UIAnim;
    Ref<ZTransformAnim> m_TransformAnim;
};

}  // namespace rc
