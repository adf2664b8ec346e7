// OBJ bodies for zarnu model, in-process: the strict reading of vertex and face lines,
// and the closed-body checks (an open or inconsistent mesh named by an offending edge,
// a body wound inwards turned outwards, a body without volume refused).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cli.h"
#include "mesh.h"

namespace {

using zarnu::cli::Mesh;
using zarnu::cli::UsageError;

// A 200 m cube, top 50 m down, as quads wound counter-clockwise seen from outside.
const std::string kCubeVerts =
    "v -100 -100 -50\nv 100 -100 -50\nv -100 100 -50\nv 100 100 -50\n"
    "v -100 -100 -250\nv 100 -100 -250\nv -100 100 -250\nv 100 100 -250\n";
// The two faces that meet on an edge run it in opposite directions: 1 2 4 3 goes from 1 to 2, and
// 1 5 6 2 closes from 2 back to 1. The body check depends on this, so reversing a single face
// spoils the cube.
const std::string kCubeFaces = "f 1 2 4 3\nf 5 7 8 6\nf 1 5 6 2\nf 3 4 8 7\nf 1 3 7 5\nf 2 6 8 4\n";
const std::string kCube = kCubeVerts + kCubeFaces;
// The same faces, every one reversed.
const std::string kInward =
    kCubeVerts + "f 3 4 2 1\nf 6 8 7 5\nf 2 6 5 1\nf 7 8 4 3\nf 5 7 3 1\nf 4 8 6 2\n";

// Returns the message of the UsageError, or an empty string when the text is accepted. An
// exception of another type passes through and fails the test. With check false, an open mesh is
// accepted too.
std::string error_of(const std::string& text, bool check) {
  try {
    Mesh m = zarnu::cli::read_obj(text, "body.obj");
    if (check) zarnu::cli::check_body(m);
  } catch (const UsageError& e) {
    return e.what();
  }
  return "";
}

TEST(ObjReading, MalformedLinesAreErrorsWithTheirLineNumber) {
  struct Row {
    const char* what;
    std::string text;
    const char* error;  // regex; empty: accepted
  };
  // The line number in a pattern follows from where the bad line is put: 1 ahead of the cube, 9
  // after its eight vertices, 15 after the complete cube. In the row of accepted forms, -3 -1 -2
  // counts back from three vertices and so means 1 3 2.
  const Row rows[] = {
      {"letters for coordinates", "v a b c\n" + kCube, "^body.obj:1: 'a' is not a finite number"},
      {"NaN coordinate", kCubeVerts + "v nan 0 0\n" + kCubeFaces, "^body.obj:9: 'nan' is not a finite number"},
      {"infinite coordinate", "v 0 inf 0\n" + kCube, "^body.obj:1: 'inf'"},
      {"trailing text on a number", "v 1.5x 0 0\n" + kCube, "^body.obj:1: '1.5x'"},
      {"two coordinates", "v 1 2\n" + kCube, "^body.obj:1: a vertex needs three coordinates"},
      {"coordinate out of range", "v 1e10 0 0\n" + kCube, "^body.obj:1: coordinate 1e10 is beyond"},
      {"face of two vertices", kCube + "f 1 2\n", "^body.obj:15: a face needs at least three"},
      {"face names a missing vertex", kCube + "f 1 2 9\n", "^body.obj:15: vertex 9 does not exist"},
      {"vertex number 0", kCube + "f 0 1 2\n", "^body.obj:15: '0' is not a vertex reference"},
      {"text for a vertex number", kCube + "f 1 2 x\n", "^body.obj:15: 'x' is not a vertex reference"},
      {"counts back too far", kCube + "f -9 -1 -2\n", "^body.obj:15: '-9' counts back past"},
      {"a line statement", kCube + "l 1 2\n", "^body.obj:15: 'l' statements are not supported"},
      {"no faces", kCubeVerts, "no faces"},
      {"weights, signs, references with texture and normal indices",
       "v +1 0 0 1\nv 0 1 0\nv 0 0 1\nvt 0 0\nvn 0 0 1\n# a comment\nf 1/1/1 2//1 3/1\nf -3 -1 -2\n", ""},
      {"CRLF line ends", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string e = error_of(r.text, false);
    // An empty pattern would match any message, so acceptance is compared as an exact string.
    if (r.error[0] == '\0') {
      EXPECT_EQ(e, "");
    } else {
      EXPECT_TRUE(std::regex_search(e, std::regex(r.error))) << e;
    }
  }
}

TEST(ObjReading, PolygonsBecomeTriangles) {
  const Mesh m = zarnu::cli::read_obj(kCube, "cube.obj");
  // Eight vertices of three coordinates give 24 values; six quads of two triangles each give 12
  // triangles, or 36 indices.
  EXPECT_EQ(m.verts.size(), 24u);
  EXPECT_EQ(m.tris.size(), 36u);
  // Index 5 counts from 0, so this is the z of the sixth vertex line.
  EXPECT_EQ(m.verts[3 * 5 + 2], -250.0f);
}

TEST(BodyCheck, ClosedOutwardBodiesPassAndOthersNameAnEdge) {
  struct Row {
    const char* what;
    std::string text;
    const char* error;
  };
  // In the reversed row, 6 8 7 5 runs from 7 to 5 just as 1 3 7 5 does. The last row has two
  // opposite triangles on the same vertices: each edge is used once each way, so the mesh is
  // closed and fails on volume alone.
  const Row rows[] = {
      {"closed, outward", kCube, ""},
      {"closed, inward (turned)", kInward, ""},
      {"a face repeating a vertex is left out", kCube + "f 1 1 2\n", ""},
      {"missing top face", kCubeVerts + "f 5 7 8 6\nf 1 5 6 2\nf 3 4 8 7\nf 1 3 7 5\nf 2 6 8 4\n",
       "^body.obj: the body is not closed: edge (1-5|5-1|1-3|3-1|2-1|1-2|4-2|2-4|3-4|4-3) \\(vertex numbers\\) "
       "belongs to one face only; give --open"},
      {"one face reversed", kCubeVerts + "f 1 2 4 3\nf 6 8 7 5\nf 1 5 6 2\nf 3 4 8 7\nf 1 3 7 5\nf 2 6 8 4\n",
       "^body.obj: the faces on edge [0-9]+-[0-9]+ \\(vertex numbers\\) both run along it in the same direction"},
      {"an edge of three faces", kCube + "v 0 -300 -50\nf 1 2 9\n", "edge 1-2 \\(vertex numbers\\) is shared by 3 faces"},
      {"no volume", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 3 2\n", "^body.obj: the body encloses no volume"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string e = error_of(r.text, true);
    if (r.error[0] == '\0') {
      EXPECT_EQ(e, "");
    } else {
      EXPECT_TRUE(std::regex_search(e, std::regex(r.error))) << e;
    }
  }
}

TEST(BodyCheck, InwardBodyIsTurnedIntoTheOutwardOne) {
  Mesh out = zarnu::cli::read_obj(kCube, "cube.obj");
  Mesh in = zarnu::cli::read_obj(kInward, "inward.obj");
  const auto a = zarnu::cli::check_body(out);
  const auto b = zarnu::cli::check_body(in);
  EXPECT_FALSE(a.turned);
  EXPECT_TRUE(b.turned);
  // The side is 200 m, and 200 * 200 * 200 = 8e6.
  EXPECT_DOUBLE_EQ(a.volume, 8e6);
  EXPECT_DOUBLE_EQ(b.volume, 8e6);
  // Turned once, the body is outward: a second check leaves it as it is.
  const auto c = zarnu::cli::check_body(in);
  EXPECT_FALSE(c.turned);
  EXPECT_DOUBLE_EQ(c.volume, 8e6);
}

TEST(BodyCheck, AnInwardShellInsideAnOutwardOneStaysACavity) {
  // The cube, and inside it a cube of half the size wound inwards (vertices 9-16).
  std::string text = kCube;
  for (const char* v : {"-50 -50 -100", "50 -50 -100", "-50 50 -100", "50 50 -100", "-50 -50 -200", "50 -50 -200",
                        "-50 50 -200", "50 50 -200"}) {
    text += std::string("v ") + v + "\n";
  }
  // These are the faces of kInward with 8 added to each vertex number.
  text += "f 11 12 10 9\nf 14 16 15 13\nf 10 14 13 9\nf 15 16 12 11\nf 13 15 11 9\nf 12 16 14 10\n";
  Mesh m = zarnu::cli::read_obj(text, "hollow.obj");
  // check_body can rewind triangles in place, so the comparison needs a copy taken beforehand.
  const std::vector<int32_t> before = m.tris;
  const auto c = zarnu::cli::check_body(m);
  EXPECT_FALSE(c.turned);
  // The inner cube has a side of 100 m and takes 1e6 away.
  EXPECT_DOUBLE_EQ(c.volume, 8e6 - 1e6);
  EXPECT_EQ(m.tris, before);
}

TEST(BodyCheck, MalformedMeshesInMemoryAreErrorsNotCrashes) {
  Mesh m;
  m.name = "m";
  EXPECT_THROW(zarnu::cli::check_body(m), UsageError);
  m.verts = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // Three vertices allow indices 0 to 2, so 4 points past the end.
  m.tris = {1, 2, 4};
  EXPECT_THROW(zarnu::cli::check_body(m), UsageError);
  // The indices are valid now, but a lone triangle is an open mesh.
  m.tris = {0, 1, 2};
  EXPECT_THROW(zarnu::cli::check_body(m), UsageError);
}

}  // namespace
