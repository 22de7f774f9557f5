// A program run in its own tmux server, as a sysop sees it on the console:
// keys sent with send-keys, the screen read with capture-pane.
#pragma once

#include <string>
#include <vector>

namespace kesl::testing {

class TmuxSession {
 public:
  // Starts `command` (an argument vector) in `directory` on an 80 x 25 pane.
  TmuxSession(const std::vector<std::string>& command, const std::string& directory,
              const std::vector<std::string>& environment = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The pane's text, rows joined by "\n"; with escapes, colors included.
  std::string Capture(bool withEscapes = false) const;
  // The pane's text with the lines that scrolled off its top.
  std::string CaptureWithHistory() const;
  // Waits until the text is on the pane; false after the timeout.
  bool WaitFor(const std::string& text, int timeoutMs) const;
  // The same with the lines that scrolled off: for what a program wrote
  // before it ended, which tmux may put on the pane only after the end.
  bool WaitForInHistory(const std::string& text, int timeoutMs) const;
  void SendKeys(const std::vector<std::string>& keys) const;
  // True once the pane's program has ended (tmux may not have reaped it yet:
  // under load its notice of the end can come late, so this looks at the process).
  bool ProgramEnded() const;
  bool WaitForEnd(int timeoutMs) const;
  // The sysop's terminal goes away: the tmux server ends, and the pane's
  // program gets the hang-up of its terminal.
  void CloseTerminal() const;

 private:
  int Tmux(const std::vector<std::string>& arguments, std::string* output = nullptr) const;
  std::string socket_;
  std::string config_;
  int pid_ = -1;  // the pane's program
};

}  // namespace kesl::testing
