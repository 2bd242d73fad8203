#include "model/parameters/smartdelayptr.h"

#include "model/parameters/delay.h"

TSmartDelayPtr::TSmartDelayPtr(TDelay* delay) : fDelay(delay) {
  if (fDelay) fDelay->AddRef();
}

TSmartDelayPtr::TSmartDelayPtr(const TSmartDelayPtr& other) : fDelay(other.fDelay) {
  if (fDelay) fDelay->AddRef();
}

TSmartDelayPtr::~TSmartDelayPtr() {
  if (fDelay) fDelay->Release();
}

TSmartDelayPtr& TSmartDelayPtr::operator=(const TSmartDelayPtr& other) { return *this = other.fDelay; }

TSmartDelayPtr& TSmartDelayPtr::operator=(TSmartDelayPtr&& other) noexcept {
  if (this != &other) {
    TDelay* old = fDelay;
    fDelay = other.fDelay;
    other.fDelay = nullptr;
    if (old) old->Release();
  }
  return *this;
}

TSmartDelayPtr& TSmartDelayPtr::operator=(TDelay* delay) {
  if (delay) delay->AddRef();
  TDelay* old = fDelay;
  fDelay = delay;
  if (old) old->Release();
  return *this;
}
