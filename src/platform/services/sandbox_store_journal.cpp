/*
 * Keeps the list of open transactions as JSON text on disk. Save turns the list into text and
 * hands it to the durable writer; Load reads the text back through Parse. The two directions treat
 * trouble differently: a failed write throws to the caller, while a record that cannot be read or
 * parsed is set aside and logged, and Load returns an empty list.
 */
#include "platform/services/sandbox_store_journal.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/durable_file.h"
#include "platform/engine/kept_aside.h"
#include "platform/engine/log.h"

namespace services {
namespace {

using nlohmann::json;

}  // namespace

// All or nothing: at() and get() throw on a missing key or a wrong type, so one bad entry among
// five rejects all five. Order is kept and unknown keys are ignored.
std::vector<SandboxTransaction> SandboxStoreJournal::Parse(const std::string& text) {
  json document = json::parse(text);
  std::vector<SandboxTransaction> transactions;
  for (const json& entry : document.at("transactions")) {
    SandboxTransaction t;
    t.transactionId = entry.at("transactionId").get<std::string>();
    t.productId = entry.at("productId").get<std::string>();
    t.awaitingConfirmation = entry.at("awaitingConfirmation").get<bool>();
    if (t.transactionId.empty() || t.productId.empty()) throw std::invalid_argument("empty id");
    transactions.push_back(std::move(t));
  }
  return transactions;
}

std::string SandboxStoreJournal::Serialise(const std::vector<SandboxTransaction>& transactions) {
  // Made an array explicitly, so that no transactions are written as [] and not as null.
  json list = json::array();
  for (const auto& t : transactions) {
    list.push_back({{"transactionId", t.transactionId},
                    {"productId", t.productId},
                    {"awaitingConfirmation", t.awaitingConfirmation}});
  }
  return json{{"transactions", list}}.dump(2) + "\n";
}

std::vector<SandboxTransaction> SandboxStoreJournal::Load() const {
  std::error_code ec;
  // Tested ahead of the try block, so a first start without a file is not logged as damage.
  if (!std::filesystem::exists(file_, ec)) return {};
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  try {
    // Thrown inside the try so that a file that cannot be read takes the same path as a malformed
    // one.
    if (!in || in.bad()) throw std::runtime_error("cannot be read");
    std::vector<SandboxTransaction> open = Parse(text.str());
    engine::Log::Debug("store transactions " + file_.string() + ": " + std::to_string(open.size()) + " open");
    return open;
  } catch (const std::exception& e) {
    const std::filesystem::path aside = engine::UnusedKeptAsideName(file_);
    std::filesystem::rename(file_, aside, ec);
    engine::Log::Error("store transactions " + file_.string() + " is damaged (" + e.what() +
                       "); moved to " + aside.string() + " and starting with no open transactions");
    return {};
  }
}

void SandboxStoreJournal::Save(const std::vector<SandboxTransaction>& transactions) const {
  // The writer returns its problem as text, and an empty text means success.
  if (std::string error = engine::WriteFileDurably(file_, Serialise(transactions)); !error.empty())
    throw JournalError("store transactions " + file_.string() + ": " + error);
}

}  // namespace services
