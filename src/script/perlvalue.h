#pragma once
// Direct access to values of the embedded Perl interpreter: scalars, arrays
// and hashes, without a script.  The wrappers are thin and never release the
// value they wrap.
//
// Values a wrapper creates itself live in a dictionary interpreter of their
// own that is made on first use and kept to the end of the process, so they
// may be made before the script interpreter exists and stay valid when the
// script interpreter is made again.  Wrappers of existing values (element
// access, dereferences, GetPerlHash) belong to the interpreter of that value.
#include <iosfwd>

// The interpreter's own value types, kept opaque here.
struct sv;
struct av;
struct hv;
struct interpreter;

class TPerlArray;
class TPerlHash;

class TPerlScalar {
 public:
  TPerlScalar(const char* text, int length);
  explicit TPerlScalar(const char* text);
  explicit TPerlScalar(int value);
  explicit TPerlScalar(double value);
  explicit TPerlScalar(sv* value);
  TPerlScalar(const TPerlScalar& other);
  ~TPerlScalar() = default;

  TPerlScalar& operator=(const char* text);
  TPerlScalar& operator=(int value);
  TPerlScalar& operator=(double value);
  TPerlScalar& operator=(const TPerlScalar& other);

  bool IsString() const;
  bool IsInt() const;
  bool IsDouble() const;
  bool IsDefined() const;
  operator int() const;
  operator double() const;
  operator const char*() const;

  TPerlScalar DereferenceScalar() const;
  TPerlArray DereferenceArray() const;
  TPerlHash DereferenceHash() const;
  TPerlScalar CreateReference() const;
  // 0 no reference; else by referent: 1 plain value, 2 array, 3 hash, 4 code,
  // 5 glob, 6 a scalar with magic or a blessing, 0 any other kind.
  int GetRefType() const;

  sv* GetSV() const { return fSV; }

 private:
  TPerlScalar(interpreter* owner, sv* value);
  friend class TPerlArray;
  friend class TPerlHash;
  sv* fSV;
  int fExisted;
  interpreter* fOwner;
};

class TPerlArray {
 public:
  TPerlArray();
  explicit TPerlArray(av* array);
  TPerlArray(int count, char** strings);
  TPerlArray(int count, TPerlScalar** values);
  ~TPerlArray() = default;

  void Push(const TPerlScalar& value);
  TPerlScalar Pop();
  TPerlScalar Shift();
  void Clear();
  int Length() const;
  operator int() const { return Length(); }
  // Reading past the end extends the array with zeros up to the index.
  TPerlScalar operator[](int index);
  TPerlScalar CreateReference() const;

 private:
  TPerlArray(interpreter* owner, av* array);
  friend class TPerlScalar;
  int fExisted;
  av* fAV;
  interpreter* fOwner;
};

class TPerlHash {
 public:
  TPerlHash();
  explicit TPerlHash(hv* hash);
  ~TPerlHash() = default;

  // A missing key is stored with the value 0 first.
  TPerlScalar operator[](const char* key);
  bool Exists(const char* key, int length = -1) const;
  void Delete(const char* key, int length = -1);
  void Clear();
  TPerlScalar CreateReference() const;
  int InitIterator();
  TPerlScalar GetNextPair(char** key, long* length);
  void Dump(std::ostream& out);

 private:
  TPerlHash(interpreter* owner, hv* hash);
  friend class TPerlScalar;
  int fExisted;
  hv* fHV;
  interpreter* fOwner;
};

// The script interpreter's global hash of that name, or null; never creates
// one.
hv* GetPerlHash(const char* name);
