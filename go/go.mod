module github.com/schemastruct/schemastruct/go

go 1.25.0
