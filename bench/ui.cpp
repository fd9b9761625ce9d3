// Cost of building a frame's UI batches for a list screen: 240 graphics (a grid of items
// with labels' backgrounds and stars), plain, then inside a rect mask and a canvas group,
// so the price of clipping and group alpha per graphic shows as the difference.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasDrawSource.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/RectTransform.hpp"

namespace {

using namespace rc;

void BuildList(Node* parent) {
    for (int i = 0; i < 60; ++i) {
        Node* item = Node::Create("Item", parent);
        auto* image = item->AddComponent<Image>();
        image->rectTransform().setSizeDelta({40, 40});
        image->rectTransform().setAnchoredPosition(
            {static_cast<float>(i % 4 * 50), static_cast<float>(i / 4 * -50)});
        for (int s = 0; s < 3; ++s) {
            Node* star = Node::Create("Star", item);
            star->AddComponent<Image>()->rectTransform().setSizeDelta({8, 8});
        }
    }
}

void BM_UIBatches(benchmark::State& state, bool masked) {
    Engine engine(std::make_shared<VirtualClock>());
    Node* root = Node::Create("Canvas");
    root->AddComponent<Canvas>();
    Node* view = Node::Create("View", root);
    view->AddComponent<Image>()->rectTransform().setSizeDelta({300, 400});
    if (masked) {
        view->AddComponent<RectMask2D>();
        view->AddComponent<CanvasGroup>()->setAlpha(0.9f);
    }
    Node* content = Node::Create("Content", view);
    content->AddComponent<RectTransform>();
    BuildList(content);
    for (auto _ : state) {
        auto batches = CanvasDrawSource::instance().BuildBatches(nullptr);
        benchmark::DoNotOptimize(batches.data());
    }
}

BENCHMARK_CAPTURE(BM_UIBatches, plain, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UIBatches, masked_and_grouped, true)->Unit(benchmark::kMicrosecond);

}  // namespace
