// The tags, custom events and settings the hub and its services share. The
// hub names them again as its own constants (AppController::k...), which is
// how the screens and the tests know them.
#pragma once

#include "Classes/lobby/LobbyHub.h"

namespace hubnames {

// Tags the hub and its services give or look for.
constexpr int kMessageDialogTag = 6001;
constexpr int kNoticeTag = LobbyHub::kNoticeTag;
constexpr int kMoneyNoticeTag = 3212;
constexpr int kLobbyReconnectOverlayTag = 6000;
constexpr int kFriendListTag = 1415;
constexpr int kChatLayerTag = 2205;
constexpr int kBonusClaimedTag = 116;
constexpr int kWebViewTag = 9321;

// The custom events of the screen hand-overs.
constexpr const char* kShowGameSceneEvent = "ShowGameScene";
constexpr const char* kShowLoginSceneEvent = "ShowLoginScene";
constexpr const char* kShowErrorPopUpEvent = "ShowErrorPopUp";
constexpr const char* kLogoutNotificationEvent = "DOLOGOUTNOTIFICATION";

constexpr const char* kProductTitle = LobbyHub::kProductTitle;
constexpr const char* kStartText = "Start";
constexpr const char* kDefaultAvatar = LobbyHub::kDefaultAvatar;

// Settings, with their built-in defaults: the social network's picture
// address (the user's id and "/picture?..." follow it) and the support
// mail's address when the game configuration names none.
constexpr const char* kSocialPictureUrlKey = "social_picture_url";
constexpr const char* kDefaultSocialPictureUrl = "https://graph.social.tivoka.example/";
constexpr const char* kSupportAddressKey = "support_address";
constexpr const char* kDefaultSupportAddress = "https://www.tivoka.example/support";
// The invoke source a deep link hands the URL-action dispatcher.
constexpr int kDeepLinkInvokeSource = 0;

}  // namespace hubnames
