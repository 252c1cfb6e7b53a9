#include <optional>

#include "online/board_transport.h"

// The page's transport: each frame's pump over the AsyncHttpClient, one request at a time.
namespace vorlix::online {

namespace {

class BoardPump final : public BoardTransport {
 public:
  BoardPump(BoardHost& host, std::unique_ptr<AsyncHttpClient> client)
      : host_(host), client_(std::move(client)) {}

  void Start() override { started_ = true; }
  void Wake() override {}  // the next frame looks
  void Finish(BoardRules::TimePoint) override { started_ = false; }

  void Frame() override {
    client_->Poll();
    if (!started_ || busy_) return;
    BoardRules::Task task = host_.NextTask();
    if (task.kind == BoardRules::Task::Kind::Read) {
      busy_ = true;
      read_ = std::move(task.read);
      ContinueRead();
    } else if (task.kind == BoardRules::Task::Kind::Send) {
      busy_ = true;
      const HttpRequest request = task.send->request;
      client_->Start(request, [this, send = std::move(*task.send)](const HttpAnswer& answer) {
        busy_ = false;
        host_.Sent(send, answer);
      });
    }
  }

 private:
  void ContinueRead() {
    if (auto request = read_->next()) {
      client_->Start(*request, [this](const HttpAnswer& a) {
        read_->Take(a);
        ContinueRead();
      });
      return;
    }
    host_.ReadDone(*read_);
    read_.reset();
    busy_ = false;
  }

  BoardHost& host_;
  bool started_ = false;
  /// A request is outstanding (one at a time, as the worker sends).
  bool busy_ = false;
  std::optional<BoardRead> read_;
  // Last, so that it goes first, with the callbacks of its outstanding requests, which hold
  // `this`, while the rest is whole.
  std::unique_ptr<AsyncHttpClient> client_;
};

}  // namespace

std::unique_ptr<BoardTransport> MakePumpTransport(BoardHost& host,
                                                  std::unique_ptr<AsyncHttpClient> client) {
  return std::make_unique<BoardPump>(host, std::move(client));
}

}  // namespace vorlix::online
