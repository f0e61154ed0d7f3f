/*
 * Puts the removal of a conversation's messages behind an alert: the function returns once the
 * alert is shown, and the removal runs in its button callback.
 */
#include "chat/ChatHistoryClearing.h"

#include "chat/ViewControllerHUD.h"
#include "core/TSRLocalizedString.h"

#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImConversation.h"
#include "platform/ui/AlertView.h"

namespace ChatHistoryClearing {

void removeAllMessageInConversion(platform::ui::ViewController& screen, const std::string& chatter, bool isGroup,
                                  bool hasMessageRows, std::function<void()> onCleared) {
    if (!hasMessageRows) {
        ViewControllerHUD::showHint(screen, TSRLocalizedString::localized("message.noMessage"));
        return;
    }
    auto alert = platform::ui::AlertView::create(
        TSRLocalizedString::localized("prompt"), TSRLocalizedString::localized("sureToDelete"), nullptr,
        TSRLocalizedString::localized("cancel"), {TSRLocalizedString::localized("ok")});
    // The alert outlives nothing of the chat: it keeps only the chatter and the chat's callback.
    alert->setOnButton([chatter, isGroup, onCleared = std::move(onCleared)](platform::ui::AlertView& shown, int index) {
        // Any index other than the cancel button's counts as consent; "ok" is the one other
        // button.
        if (index == shown.cancelButtonIndex()) return;
        // Looked up only after the user has answered, so nothing of the conversation is held while
        // the alert is open. If none is found, onCleared still runs.
        if (auto conversation = platform::im::ImClient::shared().chatManager().conversationForChatter(chatter, isGroup))
            conversation->removeAllMessages();
        if (onCleared) onCleared();
    });
    alert->show();
}

}  // namespace ChatHistoryClearing
