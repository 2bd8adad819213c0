// Reference reader and writer for the NRBF tests, run on Mono (tests only). Compiled as one assembly with
// the save runtime's types (../../mono/Engine.cs, MVVM.cs, Saving.cs) and the dumper (../../mono/Dumper.cs),
// so that every type the samples name comes from library NrbfReference.
//   write <dir>         writes every sample graph to <dir>/<name>.bin
//   dump <file>         reads a file and prints its graph as one line of text
//   rewrite <in> <out>  reads a file and writes its graph again
// The dump (Dumper.cs) marks boxed structs reached twice too: here they have an identity.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

namespace quorvel.Tests {
[Serializable]
public class Record {
    public string name;
    public int level;
    public float[] values;
    public Record child;
}
[Serializable]
public class Node {
    public string name;
    public Node next;
    public object payload;
}
[Serializable]
public struct Pair {
    public int a;
    public engine.Vector3 v;
}
[Serializable]
public class Holder {
    public Pair pair;
    public Pair[] pairs;
    public object boxed;
}
}

namespace quorvel.Tests.Reference {
using quorvel.Dumping;
using quorvel.Saving.Runtime;
using quorvel.MVVM.Runtime;
using quorvel.Tests;
using Entry = quorvel.Saving.Runtime.AdaptableSave.Entry;
using MemberSave = quorvel.MVVM.Runtime.DataModel.MemberSave;

static class Program {
    static object[] Nulls(int count) { return new object[count]; }

    static Dictionary<string, object> SampleDictionary() {
        var nested = new Dictionary<string, object>();
        nested["depth"] = 2;
        nested["label"] = "inner";
        var d = new Dictionary<string, object>();
        d["count"] = 42;
        d["ratio"] = 0.25;
        d["name"] = "wheel";
        d["enabled"] = true;
        d["levels"] = new int[] { 1, 2, 3 };
        d["scores"] = new List<int> { 10, 20, 30, 40, 50 };
        d["tags"] = new List<string> { "fast", null, "red" };
        d["nothing"] = null;
        d["nested"] = nested;
        d["record"] = new Record { name = "root", level = 1, values = new float[] { 0.5f, -1f },
                                   child = new Record { name = "leaf", level = 2 } };
        d["speed"] = 12.5f;
        d["big"] = 1L << 40;
        return d;
    }

    static Entry[] Container() {
        return new Entry[] {
            new Entry("music", true),
            new Entry("coins", 250),
            new Entry("volume", 0.75f),
            new Entry("player", "Ada"),
            new Entry("spawn", new engine.Vector3(1, 2.5f, -3)),
            new Entry("facing", new engine.Quaternion(0, 0.7071068f, 0, 0.7071068f)),
            new Entry("cell", new engine.Vector3Int(4, 0, -2)),
        };
    }

    static Entry[] DataModels() {
        return new Entry[] {
            new Entry("6f1c2a9e-0b7d-4c1e-9a55-3f2d8e7b6a10",
                      new MemberSave[] {
                          new MemberSave("0d4e5f60-7a8b-4c9d-8e0f-1a2b3c4d5e6f", 3),
                          new MemberSave("1e5f6071-8b9c-4dae-9f10-2b3c4d5e6f70", "Ada"),
                          new MemberSave("2f607182-9cad-4ebf-a021-3c4d5e6f7081", new List<int> { 1, 2, 3 }),
                          new MemberSave("30718293-adbe-4fc0-b132-4d5e6f708192", 0.5f),
                      }),
            new Entry("7a2b3c4d-5e6f-4a70-8b91-a2b3c4d5e6f7", new MemberSave[0]),
        };
    }

    static Entry[] Package() {
        return new Entry[] {
            new Entry("STATS", new Entry[] { new Entry("best", 12.5f), new Entry("runs", 7) }),
            new Entry("MODELS", DataModels()),
            new Entry("EMPTY", new Entry[0]),
        };
    }

    static object Shared() {
        var a = new Node { name = "a" };
        var b = new Node { name = "b", next = a };
        a.next = b;
        string shared = "shared";
        var numbers = new int[] { 5, 6 };
        object boxed = new Pair { a = 9, v = new engine.Vector3(1, 1, 1) };
        a.payload = numbers;
        b.payload = boxed;
        var self = new Node { name = "self" };
        self.next = self;
        self.payload = shared;
        return new object[] { a, b, shared, shared, numbers, boxed, boxed, new Node[] { b, a, self }, self };
    }

    static object NullRuns() {
        var runs = new List<object> { 1, null, 2, null, null, 3 };
        runs.AddRange(Nulls(255));
        runs.Add(4);
        runs.AddRange(Nulls(256));
        runs.Add(5);
        runs.AddRange(Nulls(300));
        return new object[] { runs.ToArray(), new string[] { null, null, "x", null },
                              new Node[] { null, new Node { name = "n" }, null, null }, Nulls(0) };
    }

    static object Lists() {
        return new object[] {
            new List<int>(),
            new List<int>(),
            new List<int> { 1, 2, 3, 4, 5 },
            new List<string> { "a", null, "b" },
            new List<bool> { true, false },
            new List<string>(),
            new List<float>(),
            new List<int>(new int[] { 7, 8, 9 }),
        };
    }

    static object Primitives() {
        return new object[] {
            true,
            false,
            (byte)255,
            (sbyte)-128,
            'A',
            '\u00e9',
            '\u20ac',
            (short)-32768,
            (ushort)65535,
            int.MinValue,
            7,
            uint.MaxValue,
            long.MinValue,
            ulong.MaxValue,
            1.5f,
            float.NaN,
            -0.0f,
            0.1,
            double.NaN,
            -0.0,
            double.PositiveInfinity,
            12.50m,
            -0.001m,
            TimeSpan.FromMilliseconds(1500),
            new DateTime(2024, 2, 29, 12, 0, 0, DateTimeKind.Utc),
            new DateTime(2000, 1, 1),
            "",
            "caf\u00e9 \u20ac \"q\"",
            null,
        };
    }

    static object Arrays() {
        return new object[] {
            new bool[] { true, false },
            new byte[] { 0, 255 },
            new char[] { 'a', '\u00e9', '\u20ac' },
            new decimal[] { 1.5m, -2m },
            new double[] { 0.5, double.NaN },
            new short[] { -1, 2 },
            new int[] { -1, 0, 1 },
            new long[] { long.MaxValue },
            new sbyte[] { -5 },
            new float[] { 0.25f },
            new TimeSpan[] { TimeSpan.FromSeconds(1) },
            new DateTime[] { new DateTime(1999, 12, 31) },
            new ushort[] { 7 },
            new uint[] { 8 },
            new ulong[] { 9 },
            new string[] { "a", null, "b", "a" },
            new object[] { 1, "x", null, 2.5 },
            new int[0],
            new int[][] { new int[] { 1, 2 }, null, new int[0] },
        };
    }

    static object Structs() {
        var pair = new Pair { a = 1, v = new engine.Vector3(0.5f, 0, 0) };
        return new Holder { pair = pair, pairs = new Pair[] { pair, new Pair { a = 2 } }, boxed = pair };
    }

    static readonly string[] Names = { "primitives", "arrays",    "dictionary", "empty_dictionary",
                                       "container",  "datamodel", "package",    "shared",
                                       "nulls",      "lists",     "structs",    "string" };

    static object Sample(string name) {
        switch (name) {
        case "primitives":
            return Primitives();
        case "arrays":
            return Arrays();
        case "dictionary":
            return SampleDictionary();
        case "empty_dictionary":
            return new Dictionary<string, object>();
        case "container":
            return Container();
        case "datamodel":
            return DataModels();
        case "package":
            return Package();
        case "shared":
            return Shared();
        case "nulls":
            return NullRuns();
        case "lists":
            return Lists();
        case "structs":
            return Structs();
        case "string":
            return "hello";
        }
        throw new ArgumentException(name);
    }

    static int Main(string[] args) {
        try {
            if (args.Length == 2 && args[0] == "write") {
                foreach (var name in Names)
                    using (var file = File.Create(Path.Combine(args[1], name + ".bin"))) Formatter.Make()
                        .Serialize(file, Sample(name));
                return 0;
            }
            if (args.Length == 2 && args[0] == "dump") {
                using (var file = File.OpenRead(args[1]))
                    Console.Out.Write(Dumper.Dump(Formatter.Make().Deserialize(file), true) + "\n");
                return 0;
            }
            if (args.Length == 3 && args[0] == "rewrite") {
                object graph;
                using (var file = File.OpenRead(args[1])) graph = Formatter.Make().Deserialize(file);
                using (var file = File.Create(args[2])) Formatter.Make().Serialize(file, graph);
                return 0;
            }
            Console.Error.WriteLine("usage: write <dir> | dump <file> | rewrite <in> <out>");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().FullName + ": " + e.Message);
            return 1;
        }
    }
}
}
