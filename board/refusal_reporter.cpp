#include "board/refusal_reporter.h"

#include <QTimer>
#include <QWidget>

#include "engine/engine_session.h"
#include "windows/user_dialogs.h"

RefusalReporter::RefusalReporter(EngineSession& session, const UserDialogs& dialogs, QWidget& board)
    : QObject(&board), session_(session), dialogs_(dialogs), board_(board), answer_wait_(new QTimer(this)) {
    answer_wait_->setSingleShot(true);
    answer_wait_->setInterval(ANSWER_WAIT_MS);
    connect(answer_wait_, &QTimer::timeout, this, [this] { watch_.stop(); });
    connect(&session_, &EngineSession::command_sent, this, [this](const QString& text, bool written) {
        if (const std::optional<std::string> refusal = watch_.command_sent(text.toStdString(), written))
            report(*refusal);
    });
    connect(&session_, &EngineSession::replies_arrived, this, [this](const std::vector<engine_reply::Reply>& replies) {
        for (std::size_t i = 0; i < replies.size() && watch_.watching(); ++i)
            if (const std::optional<std::string> refusal = watch_.line_arrived(replies[i])) report(*refusal);
    });
}

void RefusalReporter::send_watched(const std::string& command, const QString& caption, const QString& failure) {
    caption_ = caption;
    failure_ = failure;
    watch_.watch(command);
    answer_wait_->start();
    (void)session_.send(command);
}

void RefusalReporter::report(const std::string& refusal) {
    answer_wait_->stop();
    const QString text = QStringLiteral("%1\nThe engine answered: %2").arg(failure_, QString::fromStdString(refusal));
    // Shown once the engine's lines have been taken in, not in the middle of it.
    QTimer::singleShot(0, this, [this, caption = caption_, text] { dialogs_.message(&board_, caption, text); });
}
