// The generator is a tool of this module, run by `go tool schemastruct`. A project of its own
// adds it with
//
//	go get -tool github.com/schemastruct/schemastruct/go/cmd/schemastruct@v0.1.0
//
// which writes the tool and require lines below. Here, inside the checkout, the replace line
// takes the module from ../../go, the version in this tree, which no module proxy has; a
// project of its own leaves that line out.
module example/orders

go 1.25.0

tool github.com/schemastruct/schemastruct/go/cmd/schemastruct

require github.com/schemastruct/schemastruct/go v0.1.0 // indirect

replace github.com/schemastruct/schemastruct/go => ../../go
