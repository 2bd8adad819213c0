// The save benchmark's reference on Mono: the binary formatter writing the same graph as SaveAll.
//   saveall <iterations> <folder> <file>...
// reads the graphs of the files (what one SaveAll wrote), then times, per iteration, writing them all the
// way a save is kept safe: serialize into a temporary file of <folder>, flush it to the disk, rename it
// over the save; then serializing them into memory alone, and reading them back. Each rewritten file is
// left in <folder> under its own name. Prints "write_ms=.. serialize_ms=.. deserialize_ms=.. bytes=..".
using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;

namespace quorvel.Saving.Bench {
using quorvel.Saving.Runtime;

static class Program {
    static int Main(string[] args) {
        try {
            if (args.Length < 4 || args[0] != "saveall") {
                Console.Error.WriteLine("usage: saveall <iterations> <folder> <file>...");
                return 2;
            }
            int iterations = int.Parse(args[1], CultureInfo.InvariantCulture);
            int count = args.Length - 3;
            var graphs = new object[count];
            var targets = new string[count];
            var temporaries = new string[count];
            var images = new byte[count][];
            var formatter = Formatter.Make();
            for (int f = 0; f < count; f++) {
                using (var file = File.OpenRead(args[3 + f])) graphs[f] = formatter.Deserialize(file);
                targets[f] = Path.Combine(args[2], Path.GetFileName(args[3 + f]));
                temporaries[f] = targets[f] + ".tmp";
            }
            long bytes = 0;
            for (int warm = 0; warm < 3; warm++) {
                bytes = 0;
                for (int f = 0; f < count; f++) {
                    var stream = new MemoryStream();
                    formatter.Serialize(stream, graphs[f]);
                    images[f] = stream.ToArray();
                    bytes += images[f].Length;
                    formatter.Deserialize(new MemoryStream(images[f]));
                    Write(formatter, graphs[f], temporaries[f], targets[f]);
                }
            }
            var clock = Stopwatch.StartNew();
            for (int i = 0; i < iterations; i++)
                for (int f = 0; f < count; f++)
                    Write(formatter, graphs[f], temporaries[f], targets[f]);
            double write = clock.Elapsed.TotalMilliseconds / iterations;
            clock = Stopwatch.StartNew();
            for (int i = 0; i < iterations; i++)
                for (int f = 0; f < count; f++)
                    formatter.Serialize(new MemoryStream(), graphs[f]);
            double serialize = clock.Elapsed.TotalMilliseconds / iterations;
            clock = Stopwatch.StartNew();
            for (int i = 0; i < iterations; i++)
                for (int f = 0; f < count; f++)
                    formatter.Deserialize(new MemoryStream(images[f]));
            double deserialize = clock.Elapsed.TotalMilliseconds / iterations;
            Console.Out.Write(String.Format(CultureInfo.InvariantCulture,
                                            "write_ms={0:F4} serialize_ms={1:F4} deserialize_ms={2:F4} bytes={3}\n",
                                            write, serialize, deserialize, bytes));
            return 0;
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().FullName + ": " + e.Message);
            return 1;
        }
    }

    static void Write(System.Runtime.Serialization.Formatters.Binary.BinaryFormatter formatter, object graph,
                      string temporary, string target) {
        using (var file = new FileStream(temporary, FileMode.Create, FileAccess.Write)) {
            formatter.Serialize(file, graph);
            file.Flush(true);
        }
        if (File.Exists(target))
            File.Delete(target);
        File.Move(temporary, target);
    }
}
}
