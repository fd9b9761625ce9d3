/*
 * Feeds a coin and a diamond display from the user's totals. Start subscribes to both update
 * events, then pushes the current values through Init; without a game or user the displays wait
 * for the first event. OnDestroy gives back both subscriptions.
 */
#include "game/UI/Widget/NumController.hpp"

#include "game/Shell/Game.hpp"
#include "game/Shell/Profile/GameUser.hpp"

namespace rc {

void NumController::DeclareFields(FieldList<NumController>& f) {
    f.Add("coinText", &NumController::coinText).Add("diamondText", &NumController::diamondText);
}

void NumController::Init(float coin, int diamond, int) {
    if (NumShow* n = coinText.get()) n->setNum(coin);
    if (NumShow* n = diamondText.get()) n->setNum(static_cast<float>(diamond));
}

void NumController::Start() {
    // The callbacks hold a Ref and look it up on each call, rather than keeping a raw this.
    Ref<NumController> self(this);
    m_CoinSub = GameUser::onUpdateCoin().Subscribe([self](float coin) {
        if (NumController* c = self.get())
            if (NumShow* n = c->coinText.get()) n->setNum(coin);
    });
    m_DiamondSub = GameUser::onUpdateDiamond().Subscribe([self](int diamond) {
        if (NumController* c = self.get())
            if (NumShow* n = c->diamondText.get()) n->setNum(static_cast<float>(diamond));
    });
    Game* game = Game::Instance();
    if (GameUser* user = game ? game->user() : nullptr) Init(user->coin(), user->diamond(), 0);
}

void NumController::OnDestroy() {
    GameUser::onUpdateCoin().Unsubscribe(m_CoinSub);
    GameUser::onUpdateDiamond().Unsubscribe(m_DiamondSub);
}

}  // namespace rc
