#pragma once

#include <memory>

class QWidget;

// Answers PassphrasePrompt for the running app, whichever thread asks: askPassphrase() over
// `window` on the GUI thread while the asking thread waits. Installed while it lives; destroyed,
// it uninstalls and lets every thread still waiting go without an answer, so the root can then
// wait for its workers. A test may install an asker of its own after it.
class PassphraseAsker {
public:
    explicit PassphraseAsker(QWidget *window);
    ~PassphraseAsker();
    PassphraseAsker(const PassphraseAsker &) = delete;
    PassphraseAsker &operator=(const PassphraseAsker &) = delete;

private:
    struct Gate;
    std::shared_ptr<Gate> m_gate;
};
