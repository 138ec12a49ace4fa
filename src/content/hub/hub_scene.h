#pragma once
// The hub (build index 3, "Menu"): the store, the inventory and the 3D world map of missions,
// driven by one MenuMain.
//
// Canvases from the bottom up: main page 0, inventory page 1, world map 2, dialogs 15,
// messages 16, pop-ups 20, fade-in 50, fade-out 60, loading screen 100.
//
// Controls carry the names scripted taps find them by: StoreTab, InventoryTab, WorldMapButton,
// TutorialButton, TitleScreenButton, BuyItem0..3, BuyWeapon4..5, ConfirmBuy, CancelBuy,
// SellWeapon1..2, SellItem, ConfirmSell, CancelSell, UseItem, DiscardItem, CloseItem,
// ReturnToStore, ReturnToInventory, StartMission, CloseMission, AcceptWelcome, AcceptDaily.
namespace engine {
class Scene;
}

namespace content {

void build_hub(engine::Scene& scene);

}  // namespace content
