// Every family of routines called from 8 threads at once, each thread with inputs of its
// own (its own files and handles, its own callback state for the solvers), and every
// result compared byte for byte with the same call made on one thread. Built with
// ThreadSanitizer in CI, which also reports any data race between the calls; in other
// builds the comparison alone runs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

// Each family function builds all its inputs from one number v, calls its routines in a fixed
// order and appends their outputs to a Record, so two runs with the same v can be compared. The
// kFamilies table lists these functions for the test at the end, which runs them all on the main
// thread first and then on the worker threads. Worker v passes only its own v, so it works in its
// own directories and fills its own result slots. The threads share the baseline records, which
// they only read, and the scratch directory, which is removed after they have joined.
constexpr int kThreads = 8;

// The outputs of one family's calls, as raw bytes.
class Record {
 public:
  // Appends the object's own bytes, so T must be plain data without padding. A C array is taken
  // whole: a double[20] adds 160 bytes. Comparing bytes tells -0.0 from +0.0 and lets a NaN equal
  // an identical NaN, which == on floating-point values would not do.
  template <class T>
  void add(const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    bytes_.insert(bytes_.end(), p, p + sizeof(T));
  }
  // Chosen over the general overload for vectors, which would otherwise record the vector object
  // with its pointers instead of its elements. No length is stored, so a family must add its
  // outputs in the same order on each run.
  template <class T>
  void add(const std::vector<T>& v) {
    for (const T& e : v) add(e);
  }
  void add_text(const std::string& s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
  bool operator==(const Record& o) const { return bytes_ == o.bytes_; }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::vector<unsigned char> bytes_;
};

// Makes the directory on the first call and returns the same path afterwards. Initialisation of a
// local static runs once even if threads race to it, and the random number in the name keeps two
// test processes apart.
std::filesystem::path scratch_root() {
  static const std::filesystem::path root = [] {
    const auto p = std::filesystem::temp_directory_path() / ("zarnu-threads-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return root;
}

// --- Map coordinates and display geometry ---------------------------------------------
Record maps(int v) {
  Record r;
  double pb[20] = {};
  int32_t ell = 1 + v, proj = v % 2 ? 3 : 1, host = v;
  const double cm = -3.0 + v, lat0 = 10.0 * (v % 3), sp1 = 20.0 + v, sp2 = 40.0 + v, fe = 5e5, fn = 0, k0 = 0.9996,
               zw = 6;
  // pb is passed on to LL2EN, EN2LL, WINDOW_LINE and CONVERT_DATUM below, so this call has to come
  // before them.
  CRDPRM(&ell, &proj, &host, &cm, &lat0, &sp1, &sp2, &fe, &fn, &k0, &zw, pb);
  r.add(pb);
  for (int i = 0; i < 20; ++i) {
    const double lon = cm + 0.1 * i - 1, lat = 5.0 + 3.0 * i + v;
    int32_t zone = 0, ierr = -9;
    double e = 0, n = 0, lo = 0, la = 0;
    LL2EN(&lon, &lat, &zone, &e, &n, pb, &ierr);
    r.add(e), r.add(n), r.add(zone), r.add(ierr);
    // Takes the e, n and zone just produced by LL2EN, so an error in either direction shows in the
    // recorded lon and lat.
    EN2LL(&e, &n, &zone, &lo, &la, pb, &ierr);
    r.add(lo), r.add(la), r.add(ierr);
  }
  // A wavy line densified, clipped and converted.
  const int32_t nv = 12 + v;
  std::vector<float> x(4096), y(4096), z(4096), xo(4095), yo(4095), zo(4095);
  for (int i = 0; i < nv; ++i) {
    x[i] = 1000.0f * i;
    y[i] = 300.0f * std::sin(0.7f * i + v);
    z[i] = static_cast<float>(i);
  }
  // Goes in as the number of vertices and comes back as the number of output points. WINDOW_LINE
  // below then works with the count that INTERP_LINE leaves here.
  int32_t n = nv;
  const float spacing = 50.0f + v, scale = 1000.0f;
  INTERP_LINE(&n, x.data(), y.data(), z.data(), &spacing, &scale, xo.data(), yo.data(), zo.data());
  r.add(n), r.add(xo), r.add(yo), r.add(zo);
  const double w[8] = {1500.0 + v, 9000.0, -200.0, 250.0, 0, 0, 0, 0};
  const int32_t mode = 1;
  int32_t nseg = 0, zone = 0;
  std::vector<int32_t> is(4095), ie(4095);
  WINDOW_LINE(&n, x.data(), y.data(), &mode, w, &nseg, is.data(), ie.data(), nullptr, nullptr, &zone, pb);
  // x and y are recorded after both line routines have had them, so a change made to them in place
  // counts as output too.
  r.add(nseg), r.add(is), r.add(ie), r.add(x), r.add(y);
  double dp[17];
  const double d[7] = {-87.0 - v, -98.0, -121.0, 0.1, 0.2, 0.3, 1.5};
  DEFINE_DATUM(&d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], dp);
  double lon1 = 5.0 + v, lat1 = 50.0, h1 = 100.0, lon2 = 0, lat2 = 0, h2 = 0;
  const int32_t dir = 1;
  CONVERT_DATUM(&dir, &lon1, &lat1, &h1, pb, &lon2, &lat2, &h2, pb, dp);
  r.add(lon2), r.add(lat2), r.add(h2), r.add(dp);
  double dint = 0, gf = 0, gl = 0;
  const double v1 = 1234.5 * v, v2 = 98765.0;
  const float sc = 50000.0f;
  SETGRT(&dint, &v1, &v2, &sc, &gf, &gl);
  r.add(dint), r.add(gf), r.add(gl);
  std::vector<uint8_t> font(5052);
  FONTDEF(font.data());
  r.add(font);
  return r;
}

// --- Binary files, packing, plot vectors, command and path helpers -------------------
Record files(int v) {
  Record r;
  // One directory for each v. It outlives the call, so later rounds meet the files of earlier
  // ones, but two calls with the same v never overlap: the main thread finishes first, and then
  // only worker v uses it.
  const std::filesystem::path dir = scratch_root() / ("t" + std::to_string(v));
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "data.bin").string();
  // Write a stream of runs of varied lengths, then read it back in other lengths.
  int32_t handle = 0, pos = -1, count = -1, ierr = 0;
  OPENBUFF(name.c_str(), static_cast<int32_t>(name.size()), &handle, &pos, &count, &ierr);
  r.add(ierr);
  // The caller holds the stream's state: pos, count and buf go through each PUTBUF and on to
  // CLOSBUFF, and must not be changed in between. As locals they belong to one thread. all keeps a
  // copy of what was written, for the check after reading.
  std::vector<uint8_t> buf(8192), all;
  for (int k = 0; k < 40; ++k) {
    // Lengths run from 1 to 5000 and jump about: for v = 0, k = 5 gives 4886 and k = 6 gives 863.
    // Runs therefore start and end at many different places in the 8192-byte buffer.
    const int32_t n = 1 + (k * 977 + v * 131) % 5000;
    std::vector<uint8_t> run(n);
    for (int32_t i = 0; i < n; ++i) run[i] = static_cast<uint8_t>(i * (v + 3) + k);
    all.insert(all.end(), run.begin(), run.end());
    PUTBUF(&n, run.data(), &handle, &pos, &count, buf.data(), &ierr);
    r.add(pos), r.add(count), r.add(ierr);
  }
  CLOSBUFF(&handle, &pos, &count, buf.data());
  // The handle is also an input to OPENBUFF: it went in as 0 for the writing pass and goes in as 1
  // for the reading pass. The writing pass must have been closed by then.
  handle = 1;
  OPENBUFF(name.c_str(), static_cast<int32_t>(name.size()), &handle, &pos, &count, &ierr);
  int32_t fill = 0;
  std::vector<uint8_t> back;
  // Reads until GETBUF reports an error, which is how the end of the file ends the loop. If the
  // open failed, ierr is already nonzero and nothing is read.
  for (int k = 0; ierr == 0; ++k) {
    const int32_t n = 1 + (k * 1531 + v * 17) % 7000;
    std::vector<uint8_t> got(n);
    GETBUF(&n, got.data(), &handle, &pos, &fill, &count, buf.data(), &ierr);
    // The read that reports an error adds nothing to back, even if part of it was filled, so back
    // can end up shorter than what was written.
    if (ierr == 0) back.insert(back.end(), got.begin(), got.end());
    r.add(pos), r.add(fill), r.add(count), r.add(ierr);
  }
  // Checks that back is a prefix of all, as the last, incomplete read is missing from it. The size
  // test must come first, because std::equal reads back.size() elements from all.
  r.add(static_cast<int32_t>(back.size() <= all.size() && std::equal(back.begin(), back.end(), all.begin())));
  r.add(FCLOSE(&handle));
  const int32_t attr = 0, mode = 2;
  const std::string other = (dir / "other.bin").string();
  const int32_t h2 = FCREAT(other.c_str(), static_cast<int32_t>(other.size()), &attr);
  // Only whether the handle is positive is recorded. Its number can depend on which files the
  // other threads have open, and would differ from the single-threaded run for no fault.
  r.add(static_cast<int32_t>(h2 > 0)), r.add(FCLOSE(&h2));
  const int32_t h3 = FOPEN(other.c_str(), static_cast<int32_t>(other.size()), &mode);
  r.add(static_cast<int32_t>(h3 > 0)), r.add(FCLOSE(&h3));

  // Plot-vector records packed with VAL2BUF, read back with BUF2VAL and RDPLTVEC.
  std::vector<uint8_t> rec(12 * 30);
  int32_t p = 0;
  for (int i = 0; i < 30; ++i) {
    const float fx = static_cast<float>(i / 3 + v), fy = static_cast<float>(i / 3);
    // Each record is three four-byte values: x, y and pen. Odd v writes them with width -4 and
    // reads them below with order -1, even v with 4 and 1, so the two signs must change together.
    // Three records in a row share a point, the first with pen 2 and the others with pen 3.
    const int32_t pen = i % 3 ? 3 : 2, width = v % 2 ? -4 : 4;
    VAL2BUF(&p, rec.data(), &width, &fx);
    VAL2BUF(&p, rec.data(), &width, &fy);
    VAL2BUF(&p, rec.data(), &width, &pen);
  }
  // p is the position in rec that each call moves on, so it has to go back to the start before
  // reading.
  p = 0;
  double d = 0;
  const int32_t w8 = -8;
  // Reads eight bytes as one double, though they were packed as two four-byte floats. The value
  // has no meaning of its own; it only has to be the same on each run.
  BUF2VAL(&p, rec.data(), &w8, &d);
  r.add(d), r.add(p);
  std::vector<float> px(30), py(30);
  std::vector<int32_t> pens(30);
  int32_t rpos = 0, nout = 0;
  const int32_t order = v % 2 ? -1 : 1, nv = 30;
  RDPLTVEC(&rpos, rec.data(), &order, &nv, px.data(), py.data(), pens.data(), &nout);
  r.add(rpos), r.add(nout), r.add(px), r.add(py), r.add(pens);
  // 90 elements of four bytes are the whole 360 bytes of rec. The array is changed in place, so
  // this follows the calls that read the records.
  const int32_t nel = 90;
  CHREVARR(&nel, rec.data());
  r.add(rec);

  // A command with this thread's exit code, and a file found on the path.
  const std::string cmd = "exit " + std::to_string(v + 3);
  // Exit codes run from 3 to 10, one for each v, so a thread that received the status of another
  // thread's command would record a different number.
  r.add(FSYSTEM(cmd.c_str(), static_cast<int32_t>(cmd.size())));
  char found[4096];
  const char* sh = "sh";
  const int32_t len = FINDFILEINPATH(sh, 2, found, sizeof found);
  r.add(static_cast<int32_t>(len > 0));
  return r;
}

// --- SEG-Y traces ------------------------------------------------------------------------
Record seismic(int v) {
  Record r;
  const std::filesystem::path dir = scratch_root() / ("s" + std::to_string(v));
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "lines.sgy").string();
  const int32_t ns = 50 + v, ntr = 6;
  std::vector<float> samples(static_cast<size_t>(ns) * ntr);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(0.01f * i * (v + 1)) * 1000.0f;
  std::vector<uint8_t> words(4 * samples.size());
  const int32_t total = static_cast<int32_t>(samples.size());
  SINGLETOIBM(&total, samples.data(), words.data());
  std::vector<uint8_t> file(3600, static_cast<uint8_t>(v));
  // Each trace is a 240-byte header filled with its index, then its ns encoded samples. For v = 0
  // that is 240 + 200 bytes, so the six traces and the 3600 bytes before them make a file of 6240.
  // The h and t given to READ_SEGY_TRACES must match these two header sizes.
  for (int32_t k = 0; k < ntr; ++k) {
    file.insert(file.end(), 240, static_cast<uint8_t>(k));
    file.insert(file.end(), words.begin() + 4 * k * ns, words.begin() + 4 * (k + 1) * ns);
  }
  FILE* f = std::fopen(name.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  const int32_t fmt = 1, kind = 0, h = 3600, t = 240, a = 0, z = 0;
  std::vector<float> x(static_cast<size_t>(ns) * ntr), range(2 * ntr);
  std::vector<int16_t> ix(1);
  int32_t status = 0;
  READ_SEGY_TRACES(name.c_str(), static_cast<int32_t>(name.size()), &fmt, &kind, &h, &t, &a, &z, &ns, &ntr,
                   x.data(), ix.data(), range.data(), &status);
  r.add(status), r.add(x), r.add(range);
  std::vector<uint8_t> old(words.size());
  SINGLETOIBM_OLD(&total, samples.data(), old.data());
  std::vector<float> decoded(samples.size());
  IBMTOSINGLE(&total, old.data(), decoded.data());
  r.add(decoded);
  return r;
}

// --- Potential fields --------------------------------------------------------------------
Record fields(int v) {
  Record r;
  // A box of 12 triangles, moved with the thread.
  const float s = 1.0f + 0.1f * v;
  std::vector<float> verts;
  // The bits of i pick the corner: bit 0 the sign of x, bit 1 the sign of y, bit 2 the upper or
  // lower z. For v = 0, i = 5 is (1, -1, -1). The faces count corners from one, so this is corner
  // 6 there.
  for (int i = 0; i < 8; ++i) {
    verts.push_back(i & 1 ? s : -s);
    verts.push_back(i & 2 ? s : -s);
    verts.push_back((i & 4 ? -1.0f : -3.0f) - 0.1f * v);
  }
  const std::vector<int32_t> faces = {1, 3, 2, 2, 3, 4, 5, 6, 7, 6, 8, 7, 1, 2, 5, 2, 6, 5,
                                      3, 7, 4, 4, 7, 8, 1, 5, 3, 3, 5, 7, 2, 4, 6, 4, 8, 6};
  const int32_t nb = 1, sweeps = v % 3, nvert = 8, nface = 12, nobs = 5;
  const float fi = 50000.0f, inc = 60.0f + v, dec = 5.0f, props[5] = {0.01f * (v + 1), 10, 20, 0.5f, 0.3f};
  std::vector<float> sx(nobs), sy(nobs), sz(nobs, 0.5f), res(6 * nobs);
  for (int i = 0; i < nobs; ++i) sx[i] = -4.0f + 2.0f * i, sy[i] = 0.3f * v;
  int32_t status = 0;
  TESKMAGNET(&nb, &fi, &inc, &dec, &sweeps, props, &nvert, verts.data(), &nface, faces.data(), &nobs, sx.data(),
             sy.data(), sz.data(), res.data(), &status);
  r.add(status), r.add(res);
  // One square facet, both forms.
  const int32_t mag = 1, grav = 1, four = 4;
  const float mx = 0.1f, my = 0.2f, mz = 1.0f + v;
  // With fx and fy this makes a vector of length one: 0.25 + 0 + 0.75 = 1.
  const double fx = 0.5, fy = 0, fz = std::sqrt(0.75);
  std::vector<double> X = {-1, 1, 1, -1, 0}, Y = {-1, -1, 1, 1, 0}, Z(5, 2.0 + v), ex(4), ey(4), ez(4);
  std::vector<double> obs = {0, 0.5, 1, 0, 0, 0.2, 0, 0, 0}, res5(15, 0.0);
  const int32_t three = 3;
  CALCULATE_FACET_RESPONSE(&mag, &grav, &mx, &my, &mz, &fx, &fy, &fz, &four, X.data(), Y.data(), Z.data(), ex.data(),
                           ey.data(), ez.data(), &three, obs.data(), res5.data());
  r.add(res5), r.add(ex);
  const float m = 2.0f + v, rho = 0.5f, ux = 0, uy = 0, uz = 1;
  const int32_t ifacet = 1, offset = 0;
  // Walks round the lower face of the box, counting corners from one: (-s, -s), (s, -s), (s, s),
  // (-s, s). In the order 1, 2, 3, 4 the outline would cross itself.
  const std::vector<int32_t> facet = {1, 2, 4, 3};
  std::vector<float> obsf = {0, 0.5f, 1, 0, 0, 0.2f, 0, 0, 0}, resf(15, 0.0f);
  CALCULATE_FACET_RESPONSE_V2(&m, &rho, nullptr, &ux, &uy, &uz, &fx, &fy, &fz, &four, verts.data(), &ifacet,
                              facet.data(), &offset, &three, obsf.data(), resf.data(), &status);
  r.add(status), r.add(resf);
  return r;
}

// --- Reference models --------------------------------------------------------------------
Record models(int v) {
  Record r;
  for (int i = 0; i < 10; ++i) {
    const int32_t type = 1 + i % 2;
    const double date = 1905.0 + 10.0 * v + i, lat = -80.0 + 17.0 * i, lon = 30.0 * v - 100;
    // The altitude goes with the type: type 1 gets 0 to 8000, type 2 gets 6.4e6. It is passed by
    // pointer and recorded after the call with the other results.
    double alt = type == 1 ? 1000.0 * i : 6.4e6, out[6];
    int32_t status = 0;
    IGRF10(&type, &date, &lat, &lon, &alt, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &status);
    r.add(status), r.add(out), r.add(alt);
  }
  std::vector<double> g(105), h(105), rec(105);
  for (int i = 0; i < 105; ++i) g[i] = 100.0 / (i + 1 + v), h[i] = -50.0 / (i + 2), rec[i] = 0.1 + 0.001 * i;
  const double rr = 1.0 + 0.1 * v, th = 0.3 * v + 0.1, ph = 1.0;
  double br, bt, bp;
  IGRF_GEO(&rr, &th, &ph, &br, &bt, &bp, g.data(), h.data(), rec.data());
  r.add(br), r.add(bt), r.add(bp);
  const int32_t yr = 100 + v, mo = 1 + v, dy = 10, hr = 3 * v;
  const double mi = 30, tz = 0, wl = -10.0 * v, la = 45, ht = 100;
  double gt, gs, gl;
  ETIDE(&yr, &mo, &dy, &hr, &mi, &tz, &wl, &la, &ht, &gt, &gs, &gl);
  r.add(gt), r.add(gs), r.add(gl);
  const double R = 6371, S = 166.7, H = 0.1 * (v + 1);
  double cap;
  GSCAP(&R, &S, &H, &cap);
  r.add(cap);
  return r;
}

// --- Solvers: each thread fits its own data through its own callback state -------------
struct FitData {
  std::vector<float> t, y;
  int calls = 0;
};
// The solvers' callback has no parameter for user data, so exp_model finds its data through this
// pointer. It must be set on the thread that runs the solver before the first call, as exp_model
// does not test it for null.
thread_local FitData* tl_fit = nullptr;

// Writes the residuals x0 * exp(-x1 * t) + x2 - y for the m data points and counts the call. The
// count is recorded too, so a solver that took another path to the same answer would still show.
void ZARNU_CALL exp_model(const int32_t* m, const int32_t*, const float* x, float* fvec, int32_t* iflag) {
  FitData& d = *tl_fit;
  ++d.calls;
  for (int32_t i = 0; i < *m; ++i) fvec[i] = x[0] * std::exp(-x[1] * d.t[i]) + x[2] - d.y[i];
  // A negative iflag asks the solver to stop, so a fit that does not converge cannot hang the
  // test.
  if (d.calls > 5000) *iflag = -1;
}

Record solvers(int v) {
  Record r;
  FitData data;
  tl_fit = &data;
  const int32_t m = 20 + v, n = 3;
  for (int i = 0; i < m; ++i) {
    data.t.push_back(0.25f * i);
    // The curve has known parameters 2 + v, 0.3 + 0.05 v and 0.5. The last term adds a small error
    // that repeats every five points (-0.02, 0, 0.02, -0.01, 0.01), computed instead of drawn at
    // random so that each run fits the same data.
    data.y.push_back((2.0f + v) * std::exp(-(0.3f + 0.05f * v) * 0.25f * i) + 0.5f + 0.01f * ((i * 7) % 5 - 2));
  }
  // The first three elements are the parameters that exp_model reads. The solvers receive the nine
  // after them through the same pointer, so the array must keep its full length of 4n.
  std::vector<float> x = {1, 0.1f, 0, -10, -10, -10, 10, 10, 10, 1, 1, 1}, fvec(m);
  int32_t one = 1;
  // Fills fvec with the residuals at the starting point before LMDIF1 receives it. This call
  // counts in data.calls as well, so the number recorded after LMDIF1 includes it.
  exp_model(&m, &n, x.data(), fvec.data(), &one);
  const float tol = 1e-5f;
  int32_t info = 0, iter = 0;
  const int32_t nret = 1000;
  float par = 0, xnorm = 0, fnorm = 0, gnorm = 0, delta = 0;
  LMDIF1(exp_model, &m, &n, x.data(), fvec.data(), &tol, &info, &iter, &nret, &par, &xnorm, &fnorm, &gnorm, &delta,
         nullptr);
  r.add(info), r.add(iter), r.add(x), r.add(fvec), r.add(fnorm), r.add(data.calls);
  std::vector<float> x2 = {1, 0.1f, 0, -10, -10, -10, 10, 10, 10, 1, 1, 1};
  // Starts the count again, so that NLSQ has the full limit of 5000 calls and its recorded number
  // is its own.
  data.calls = 0;
  float lambda = 0, fnorm2 = 0;
  int32_t iter2 = 0, info2 = 0;
  NLSQ(exp_model, &m, &n, x2.data(), fvec.data(), &tol, &iter2, nullptr, &lambda, &fnorm2, nullptr, &info2);
  r.add(info2), r.add(iter2), r.add(x2), r.add(lambda), r.add(fnorm2), r.add(data.calls);
  // data is a local of this function, so the pointer would dangle once it returns.
  tl_fit = nullptr;
  return r;
}

// --- Splines (the interval searches remember their start per thread) ------------------
Record splines(int v) {
  Record r;
  const int32_t n = 30 + v;
  std::vector<double> tau(n), c(4 * n), x3(n), c3(3 * n);
  for (int i = 0; i < n; ++i) {
    // The shift is at most 0.1 either way, so neighbouring knots stay at least 0.8 apart and in
    // increasing order, as an interval search needs.
    tau[i] = x3[i] = i + 0.1 * std::sin(i * 1.0 + v);
    // The value at knot i is the first of its group of coefficients, four to a knot in c and three
    // in c3. The rest start at zero, and the spline routines get the arrays to complete.
    c[4 * i] = c3[3 * i] = std::cos(0.3 * i * (v + 1));
  }
  const int32_t b0 = 0;
  CUBSPL(&n, tau.data(), c.data(), &b0, &b0);
  const double s0 = 0, sn = 0, sigma = 1.0 + v;
  const int32_t sw = 3;
  int32_t ierr = -1;
  TCUBSPL(&n, x3.data(), c3.data(), &s0, &sn, &sw, &sigma, &ierr);
  r.add(c), r.add(c3), r.add(ierr);
  for (int k = 0; k < 400; ++k) {
    // Ordered, then scattered points, so the remembered starts move about.
    const double q = k < 200 ? k * (n - 1) / 200.0 : std::fmod(k * 7.31, n + 2.0) - 1.0;
    // On the main thread the remembered start is left over from the previous v, while a worker
    // begins with a fresh one. Equal records therefore also show that the start affects no result.
    r.add(CUBVAL(&n, tau.data(), c.data(), &q));
    r.add(TCUBVAL(&n, x3.data(), c3.data(), &q));
    int32_t left = 0, mflag = 0;
    INTERV(tau.data(), &n, &q, &left, &mflag);
    r.add(left), r.add(mflag);
  }
  return r;
}

// --- Time series ---------------------------------------------------------------------------
Record series(int v) {
  Record r;
  const int32_t nch = 2, ns = 400 + 10 * v, ch = 2, b = 16;
  std::vector<int16_t> raw(static_cast<size_t>(nch) * ns);
  // The subtraction is done in size_t and wraps below zero; the cast to int16_t brings the
  // negative value back. For v = 0, i = 55 gives 35 - 1000 = -965.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<int16_t>((i * 37 + v * 11) % 2000 - 1000);
  std::vector<float> data(raw.size());
  const float a = 1.0f;
  FILTER_DATA_CHANNEL(nullptr, &a, &b, &nch, &ns, &ch, raw.data(), data.data());
  r.add(data);
  const int32_t mode = 0, type = 0, p = 64, ldb = 2, nb = 2, q = 1;
  std::vector<int32_t> start(ldb * 256), split(ldb * 256), end(ldb * 256), flag(ldb * 256);
  // The tables have ldb = 2 rows, one for each channel, and a column for each block, so channel 2
  // is at index 1 for the first block and 3 for the second. The blocks are samples 1 to 199 and
  // 200 to ns, counted from one.
  start[1] = 1, split[1] = 150, end[1] = 199, flag[1] = 1;
  start[3] = 200, split[3] = 330, end[3] = ns, flag[3] = 1;
  const int32_t nc = 2 * nb + 1;
  std::vector<double> tau(nc), c(4 * nc), mean(ldb), spread(ldb);
  std::vector<float> trend(data.size());
  DETREND_DATA_CHANNEL(&mode, &type, &p, &ldb, &ch, &nb, &q, &nch, &ns, start.data(), split.data(), end.data(),
                       flag.data(), &nc, tau.data(), c.data(), mean.data(), spread.data(), nullptr, trend.data(),
                       data.data());
  r.add(tau), r.add(c), r.add(mean), r.add(spread), r.add(trend), r.add(data);
  const int32_t nct = 3 * nb;
  std::vector<float> ctrl(6 * nch * nb);
  // Three pairs of sample number and value for each block, with the sample numbers inside the
  // blocks set above. Two blocks of three make the six points of nct.
  const float xy[2][6] = {{1, 1.0f + v, 100, 2, 199, 0.5f}, {200, 0, 300, 1, 400, 3}};
  // Six floats for each channel within each block. With ch = 2 the first block fills elements 6 to
  // 11 and the second 18 to 23, and channel 1 stays zero.
  for (int j = 0; j < nb; ++j)
    for (int k = 0; k < 6; ++k) ctrl[(j * nch + (ch - 1)) * 6 + k] = xy[j][k];
  std::vector<double> tt(nct), ct(4 * nct), store(4 * nch * nct);
  std::vector<float> out(data.size());
  EVALUATE_TELLURIC(&mode, nullptr, &ldb, &ch, &nb, &nch, &ns, start.data(), split.data(), end.data(), &nct,
                    tt.data(), ct.data(), ctrl.data(), store.data(), out.data());
  r.add(store), r.add(out);
  const int32_t i1 = 5, i2 = 50 + v, i3 = 300;
  const double v1 = 1, v2 = -2.0 * v, v3 = 4;
  // Works on the out that EVALUATE_TELLURIC filled, which is why out is recorded both before and
  // after this call.
  EVALUATE_TELLURIC_QUADRATIC(&ch, &i1, &i2, &i3, &v1, &v2, &v3, &nch, &ns, out.data());
  r.add(out);
  return r;
}

// A family's run must depend on v alone, apart from the scratch files, and must give different
// bytes for v = 0 and v = 1, or the test fails. The name appears only in failure messages.
struct Family {
  const char* name;
  Record (*run)(int);
};
const Family kFamilies[] = {{"maps", maps},       {"files", files},     {"seismic", seismic}, {"fields", fields},
                            {"models", models},   {"solvers", solvers}, {"splines", splines}, {"series", series}};

TEST(Threads, EveryFamilyFromEightThreadsGivesTheSingleThreadedResults) {
  constexpr int kFamilyCount = sizeof kFamilies / sizeof kFamilies[0];
  // Sized in full before any thread starts, so no element moves while the workers hold references.
  // Worker v writes only column v, so these writes need no lock.
  std::vector<std::array<Record, kThreads>> alone(kFamilyCount), together(kFamilyCount);
  for (int f = 0; f < kFamilyCount; ++f) {
    for (int v = 0; v < kThreads; ++v) alone[f][v] = kFamilies[f].run(v);
  }
  // The threads start together; each runs every family a few times, starting at a
  // different family, so that all families overlap with one another and with themselves.
  constexpr int kRounds = 3;
  // Arrays of bool, because std::vector<bool> packs its flags into shared words, and threads
  // setting neighbouring flags would then race.
  std::vector<std::array<bool, kThreads>> same(kFamilyCount);
  for (auto& row : same) row.fill(true);
  std::latch go(kThreads);
  std::vector<std::thread> threads;
  for (int v = 0; v < kThreads; ++v) {
    // v is captured by value because the loop goes on changing it. The rest is captured by
    // reference and stays alive until the joins below.
    threads.emplace_back([v, &together, &same, &go, &alone] {
      go.arrive_and_wait();
      for (int i = 0; i < kRounds * kFamilyCount; ++i) {
        // Worker 3 runs families 3 to 7, then 0 to 2, and so on for 24 steps, which gives each
        // family three runs on each thread.
        const int f = (i + v) % kFamilyCount;
        together[f][v] = kFamilies[f].run(v);
        // Once false, the flag stays false, so a good later round cannot hide a mismatch in an
        // earlier one.
        same[f][v] = same[f][v] && together[f][v] == alone[f][v];
      }
    });
  }
  // The results may be read only after the joins, which also make the workers' writes visible
  // here.
  for (auto& t : threads) t.join();
  for (int f = 0; f < kFamilyCount; ++f) {
    for (int v = 0; v < kThreads; ++v) {
      // Two empty records would compare equal, so a family that recorded nothing must fail here.
      EXPECT_GT(alone[f][v].size(), 0u);
      EXPECT_TRUE(same[f][v]) << kFamilies[f].name << ", thread " << v;
    }
    // The inputs differ by thread, so the results must too.
    EXPECT_FALSE(alone[f][0] == alone[f][1]) << kFamilies[f].name;
  }
  std::filesystem::remove_all(scratch_root());
}

}  // namespace
