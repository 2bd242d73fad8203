#pragma once
// TSmartDelayPtr: a handle on a delay that counts references.
//
// Most delays belong to the diagram's parameter list, and a handle on one
// of them changes nothing about its life.  A clock buffer delay
// (TClockDelay) is made on the spot when someone asks which delay places an
// edge of a buffered clock; it lives as long as a handle holds it.  Copying
// a handle references the delay again, dropping or reassigning it releases
// it.
class TDelay;

class TSmartDelayPtr {
 public:
  TSmartDelayPtr() = default;
  TSmartDelayPtr(TDelay* delay);  // NOLINT: a delay converts to a handle
  TSmartDelayPtr(const TSmartDelayPtr& other);
  TSmartDelayPtr(TSmartDelayPtr&& other) noexcept : fDelay(other.fDelay) { other.fDelay = nullptr; }
  ~TSmartDelayPtr();

  // The new delay is referenced before the old one is released, so
  // assigning the delay a handle already holds keeps it referenced once.
  TSmartDelayPtr& operator=(const TSmartDelayPtr& other);
  TSmartDelayPtr& operator=(TSmartDelayPtr&& other) noexcept;
  TSmartDelayPtr& operator=(TDelay* delay);

  TDelay* Get() const { return fDelay; }
  TDelay* operator->() const { return fDelay; }
  TDelay& operator*() const { return *fDelay; }
  explicit operator bool() const { return fDelay != nullptr; }
  bool IsNull() const { return fDelay == nullptr; }

 private:
  TDelay* fDelay = nullptr;
};
