#pragma once

#include "framework/UI/NumShow.hpp"

namespace rc {

// The coin and diamond counters of a panel, kept to the profile: they count up to it when
// the panel comes up and follow every change after.
class NumController : public Component {
    RC_COMPONENT(NumController, Component)

  public:
    static void DeclareFields(FieldList<NumController>& f);

    void Start() override;
    void OnDestroy() override;

    // The card count has no counter.
    void Init(float coin, int diamond, int card);

    Ref<NumShow> coinText;
    Ref<NumShow> diamondText;

  private:
    int m_CoinSub = 0;
    int m_DiamondSub = 0;
};

}  // namespace rc
