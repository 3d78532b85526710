// The wizard's dialogs as the window shows them: each gets the window's context and is
// shown modally through the window's prompts.
#pragma once

#include <functional>
#include <memory>

#include "app/Wizard.h"
#include "dialogs/WizardDialog.h"

class QWidget;

namespace tavro {

class DialogPages : public WizardPages {
 public:
  using ContextOf = std::function<DialogContext(Case&)>;
  DialogPages(QWidget* parent, ContextOf context) : parent_(parent), context_(std::move(context)) {}

  bool has(int n) const override;
  void show(int n, Case& c) override;

  // Dialog n working on `ctx` (null for a dialog not built yet).
  static std::unique_ptr<TWizardDialog> Create(int n, DialogContext& ctx, QWidget* parent);

 private:
  QWidget* parent_;
  ContextOf context_;
};

}  // namespace tavro
